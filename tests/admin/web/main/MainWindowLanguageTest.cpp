// The main window's menus of languages: the program's texts from the files beside the program,
// to English and back; the portal's language in the web database.
#include <QAction>
#include <QMenu>

#include "ComUnits/Languages.h"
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

}  // namespace
}  // namespace jvr::webadmin::test
