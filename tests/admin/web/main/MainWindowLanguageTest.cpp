// The main window's menus of languages: the program's texts from the files beside the program,
// to English and back; the portal's language in the web database.
#include <QAction>
#include <QMenu>

#include "ComUnits/Languages.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/web/WebAdminTexts.h"
#include "tests/admin/web/main/MainWindowFixture.h"

namespace jvr::webadmin::test {
namespace {

// The translator as the program sets it up over the built language files; the built-in texts
// again afterwards.
class Languages {
 public:
  Languages() {
    InstallWebAdminVocabulary(comunits::Translator());
    comunits::Translator().LoadLanguages("JVRAdmin", JVR_WEBADMIN_DIR);
  }
  ~Languages() {
    comunits::Translator().LoadLanguages("JVRAdmin", "/nonexistent");
    comunits::Translator().ResetTexts();
  }
  Languages(const Languages&) = delete;
  Languages& operator=(const Languages&) = delete;
};

void Choose(QMenu& menu, int data) {
  for (QAction* entry : menu.actions()) {
    if (entry->data().toInt() == data) entry->trigger();
  }
}

TEST_F(WebMainWindowTest, TheWindowSwitchesToEnglishAndBack) {
  const Languages languages;
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  struct Case {
    int language;
    const char* title;
    const char* connection;
    const char* source;
    const char* both;
    const char* logins;
  };
  const Case cases[] = {
      {9, "JVR Web Administrator (DB version: ", "&Connection", "Source", "YD and TQN", "Logins"},
      {25, "JVR Web Администратор (Версия БД: ", "&Подключение", "Источник", "YD и TQN", "Логины"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Choose(*window->miLanguageSelect, c.language);
    EXPECT_EQ(dm_->LanguageId, c.language);
    EXPECT_TRUE(window->windowTitle().startsWith(QString::fromUtf8(c.title))) << window->windowTitle().toStdString();
    EXPECT_EQ(window->miConnection->title(), QString::fromUtf8(c.connection));
    EXPECT_EQ(window->rgSrc->title(), QString::fromUtf8(c.source));
    EXPECT_EQ(window->rgSrc->Item(2)->text(), QString::fromUtf8(c.both));
    EXPECT_EQ(window->actShowLogins->text(), QString::fromUtf8(c.logins));
    EXPECT_EQ(ExitCaption, rstrExitShort);
    for (QAction* entry : window->miLanguageSelect->actions())
      EXPECT_EQ(entry->isChecked(), entry->data().toInt() == c.language);
    // The list is read again with the texts of the language, on the same client.
    EXPECT_EQ(ShownClients(window->Clients()), (std::vector<int>{979101, 979102, 979103, 979104}));
  }
  window->close();
  // The language chosen is kept for the next start.
  EXPECT_EQ(dm_->LanguageId, 25);
}

// A portal's operation name and a transaction type with an English translation; removed again
// (the journal line goes with the test clients' logins).
class TranslatedNames {
 public:
  TranslatedNames() {
    Remove();
    OwnerExecute(
        "insert into jvr_web_login (wbl_id, client_web_id, card_holder_id, wbl_login, wbl_password_md5) "
        "values (979101, 979101, NULL, 'test-lang', upper(md5('x')))");
    OwnerExecute(
        "insert into jvr_web_visit_journal (wbl_id, operation_type, operation_name) "
        "values (979101, 1, 'Вход в систему')");
    OwnerExecute("insert into jvr_web_trntype (trntype_number, trntype_name) values (979101, 'Тест-продажа')");
    OwnerExecute(
        "insert into jvr_web_translation (text_key, lang_id, text_value) values ('Тест-продажа', 9, 'Test sale')");
  }
  ~TranslatedNames() { Remove(); }
  TranslatedNames(const TranslatedNames&) = delete;
  TranslatedNames& operator=(const TranslatedNames&) = delete;

 private:
  static void Remove() {
    OwnerExecute("delete from jvr_web_login where wbl_id = 979101");
    OwnerExecute("delete from jvr_web_trntype where trntype_number = 979101");
    OwnerExecute("delete from jvr_web_translation where text_key = 'Тест-продажа'");
  }
};

// The visit journal's operations and the transaction types are read in the language of the texts,
// whichever it was at the connection.
TEST_F(WebMainWindowTest, TheJournalAndTheTransactionTypesFollowTheLanguage) {
  const Languages languages;
  const TranslatedNames names;
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  ASSERT_TRUE(window->Clients().Locate("WBC_ID", {979101}));
  window->actShowJournal->trigger();
  ASSERT_EQ(window->DetailDataSet(), dm_->qryJournal);
  // Open, as the transaction types' window leaves them.
  data::DataSet& types = *dm_->oquTrnTypes;
  types.Open();
  struct Case {
    int language;
    const char* operation;
    const char* type;
  };
  const Case cases[] = {{9, "Sign-in", "Test sale"}, {25, "Вход в систему", "Тест-продажа"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Choose(*window->miLanguageSelect, c.language);
    ASSERT_EQ(dm_->qryJournal->RecordCount(), 1);
    EXPECT_EQ(dm_->qryJournal->FieldValue("OPERATION_NAME_ANSI").toString().toStdString(), c.operation);
    ASSERT_TRUE(types.Locate("TRNTYPE_NUMBER", {979101}));
    EXPECT_EQ(types.FieldValue("ANSI").toString().toStdString(), c.type);
  }
  // Closed while the language changes, they are read in the new one when opened.
  types.Close();
  Choose(*window->miLanguageSelect, 9);
  types.Open();
  ASSERT_TRUE(types.Locate("TRNTYPE_NUMBER", {979101}));
  EXPECT_EQ(types.FieldValue("ANSI").toString().toStdString(), "Test sale");
  Choose(*window->miLanguageSelect, 25);
}

TEST_F(WebMainWindowTest, ThePortalsLanguageChangesInTheDatabase) {
  OwnerExecute(
      "insert into jvr_exchange_params (param_name, param_val) values ('LANG_ID', '25') "
      "on conflict (param_name) do update set param_val = excluded.param_val");
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  const auto checked = [&window] {
    std::vector<int> tags;
    for (QAction* entry : window->miWebLanguage->actions()) {
      if (entry->isChecked()) tags.push_back(entry->data().toInt());
    }
    return tags;
  };
  ASSERT_GE(window->miWebLanguage->actions().size(), 2);
  EXPECT_EQ(checked(), (std::vector<int>{25 * 256}));
  struct Case {
    int tag;
    const char* stored;
    std::vector<int> checked;
  };
  const Case cases[] = {
      {9 * 256, "9", {9 * 256}},
      // A tag naming no language does nothing.
      {0, "9", {9 * 256}},
      {255, "9", {9 * 256}},
      {25 * 256, "25", {25 * 256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    window->SelectWebLanguage(c.tag);
    EXPECT_EQ(OwnerValue("select param_val from jvr_exchange_params where param_name = 'LANG_ID'"), c.stored);
    EXPECT_EQ(checked(), c.checked);
  }
  // An unknown language is refused by the database and changes nothing.
  EXPECT_THROW(window->SelectWebLanguage(77 * 256), std::exception);
  EXPECT_EQ(OwnerValue("select param_val from jvr_exchange_params where param_name = 'LANG_ID'"), "25");
  EXPECT_EQ(checked(), (std::vector<int>{25 * 256}));
  EXPECT_FALSE(dm_->Session().InTransaction());
}

// A click on a language the database refuses shows the refusal, and the menu keeps the language
// before checked; a click it takes checks the new one.
TEST_F(WebMainWindowTest, AClickedWebLanguageTheDatabaseRefusesStaysUnchecked) {
  OwnerExecute(
      "insert into jvr_exchange_params (param_name, param_val) values ('LANG_ID', '25') "
      "on conflict (param_name) do update set param_val = excluded.param_val");
  OwnerExecute("insert into jvr_web_lang (lng_id, lng_lang_name) values (97, 'Test-97') on conflict do nothing");
  auto window = OpenWindow();
  OwnerExecute("delete from jvr_web_lang where lng_id = 97");
  ASSERT_FALSE(window->Terminated());
  const auto checked = [&window] {
    std::vector<int> tags;
    for (QAction* entry : window->miWebLanguage->actions()) {
      if (entry->isChecked()) tags.push_back(entry->data().toInt());
    }
    return tags;
  };
  ASSERT_EQ(checked(), (std::vector<int>{25 * 256}));
  script_.Forget();
  Choose(*window->miWebLanguage, 97 * 256);
  EXPECT_EQ(script_.Read(), (std::vector<std::string>{"ORA-01403: language 97 does not exist"}));
  EXPECT_EQ(checked(), (std::vector<int>{25 * 256}));
  EXPECT_EQ(OwnerValue("select param_val from jvr_exchange_params where param_name = 'LANG_ID'"), "25");
  EXPECT_FALSE(dm_->Session().InTransaction());
  Choose(*window->miWebLanguage, 9 * 256);
  EXPECT_EQ(checked(), (std::vector<int>{9 * 256}));
  EXPECT_EQ(OwnerValue("select param_val from jvr_exchange_params where param_name = 'LANG_ID'"), "9");
}

}  // namespace
}  // namespace jvr::webadmin::test
