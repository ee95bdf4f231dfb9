// The translations of one phrase: every web language listed, a translation made for one language
// only and changed in place, the longest translation stored whole.
#include <QAction>
#include <QLineEdit>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/help/HelpWindows.h"
#include "admin/web/help/TfrmPhraseTranslate.h"
#include "tests/admin/web/help/HelpWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;

// Phrase translation tests: the window opens over the test schema and the administrator's session
// for one phrase type and id.
class PhraseTranslateTest : public HelpWindowsDb {
 protected:
  std::unique_ptr<TfrmPhraseTranslate> OpenWindow(PhraseType type, int id) {
    auto form = comunits::MakeForm<TfrmPhraseTranslate>(nullptr, QString::fromStdString(TestSchema()), &dm_->Session(),
                                                        type, id);
    form->OpenList();
    return form;
  }
  // "lang=translation" of every listed language the test data knows, in list order.
  static std::string Listed(data::DataSet& list) {
    // Languages other than 9 and 25 are skipped, so the text does not depend on which other web
    // languages the database holds. A language with no translation shows as "9=".
    std::string listed;
    for (list.First(); !list.Eof(); list.Next()) {
      const int language = list.FieldValue("LNG_ID").toInt();
      if (language != kRussian && language != kEnglish) continue;
      listed += (listed.empty() ? "" : ",") + std::to_string(language) + "=" +
                list.FieldValue("PHRASE_ANSI").toString().toStdString();
    }
    return listed;
  }
  // Gives lang=phrase pairs joined by commas in lang_id order. The phrases come back in their
  // stored, escaped form.
  static std::string Stored(PhraseType type, int id) {
    return OwnerValue(
        "select string_agg(lang_id || '=' || phrase, ',' order by lang_id) from jvr_web_phrase "
        "where type_id = :t and id = :i",
        {{"t", std::int64_t{static_cast<int>(type)}}, {"i", std::int64_t{id}}});
  }
};

// Both phrase types start with no translation at all, yet both languages are listed. The first
// English entry stores only language 9. The second English entry changes that row in place, and
// the Russian entry adds language 25. After each entry the list stays on the row that was edited.
TEST_F(PhraseTranslateTest, ATranslationIsMadeForItsLanguageAloneThenChangedInPlace) {
  struct Case {
    const char* what;
    PhraseType type;
    int id;
  };
  const Case cases[] = {{"transaction group", PhraseType::TransactionGroup, kGroup},
                        {"feedback type", PhraseType::FeedbackType, kFeedbackType}};
  for (const Case& c : cases) {
    const auto form = OpenWindow(c.type, c.id);
    data::DataSet& list = *form->OraQuery1;
    EXPECT_EQ(Listed(list), "9=,25=") << c.what;
    ASSERT_TRUE(list.Locate("LNG_ID", {kEnglish}));
    TypeInNextEditString("Caf\u00E9 \u20AC");
    form->acEditTranslation->trigger();
    EXPECT_EQ(Stored(c.type, c.id), "9=Caf\\u00E9 \\u20AC") << c.what;
    EXPECT_EQ(list.FieldValue("LNG_ID").toInt(), kEnglish) << c.what;
    EXPECT_EQ(Listed(list), "9=Caf\u00E9 \u20AC,25=") << c.what;

    ASSERT_TRUE(list.Locate("LNG_ID", {kEnglish}));
    TypeInNextEditString("Second");
    form->acEditTranslation->trigger();
    ASSERT_TRUE(list.Locate("LNG_ID", {kRussian}));
    TypeInNextEditString("Перевод");
    form->acEditTranslation->trigger();
    EXPECT_EQ(Stored(c.type, c.id), "9=Second,25=Перевод") << c.what;
    EXPECT_EQ(list.FieldValue("LNG_ID").toInt(), kRussian) << c.what;

    // Cancel changes nothing.
    modals_.steps.push_back(ModalScript::Answer(comunits::mrCancel));
    form->acEditTranslation->trigger();
    EXPECT_EQ(Stored(c.type, c.id), "9=Second,25=Перевод") << c.what;
  }
  EXPECT_EQ(modals_.unexpected, 0);
}

// 150 typed euros are cut to 100, so 600 escaped characters are stored. The next editor on the
// same row must show those 100 euros decoded, with a maximum length of 100. Returning 0 closes it
// without storing anything.
TEST_F(PhraseTranslateTest, TheEditorOffersTheStoredTextAndTheLongestTranslationIsStoredWhole) {
  const auto form = OpenWindow(PhraseType::TransactionGroup, kGroup);
  ASSERT_TRUE(form->OraQuery1->Locate("LNG_ID", {kEnglish}));
  const QString euro = QString::fromUtf8("\u20AC");
  TypeInNextEditString(Repeated(euro, 150));
  form->acEditTranslation->trigger();
  EXPECT_EQ(OwnerValue("select length(phrase) from jvr_web_phrase where type_id = 3 and id = 9801 and lang_id = 9"),
            "600");
  modals_.steps.push_back([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), vrstrTranslation);
    auto* edit = dialog.findChild<QLineEdit*>("edName");
    EXPECT_EQ(edit->maxLength(), 100);
    EXPECT_EQ(edit->text(), QString::fromUtf8("\u20AC").repeated(100));
    return 0;
  });
  form->acEditTranslation->trigger();
}

// Every language is listed also when the phrase has no translation at all; the entry shows the
// window and frees it.
TEST_F(PhraseTranslateTest, TheEntryShowsTheWindowOverTheChosenPhrase) {
  // ShowPhraseTranslate runs the window modally, so the script sees the form itself. Even with no
  // stored translation it already lists both languages. modals_.seen then records exactly one
  // window.
  modals_.steps.push_back([](QDialog& dialog) {
    auto& form = dynamic_cast<TfrmPhraseTranslate&>(dialog);
    EXPECT_EQ(form.objectName(), "frmPhraseTranslate");
    EXPECT_EQ(form.windowTitle().toStdString(), vrstrWebPhraseTranslation);
    EXPECT_EQ(Listed(*form.OraQuery1), "9=,25=");
    return 1;
  });
  ShowPhraseTranslate(nullptr, *dm_, PhraseType::FeedbackType, kFeedbackType);
  EXPECT_EQ(modals_.seen, std::vector<std::string>{"frmPhraseTranslate"});
}

}  // namespace
}  // namespace jvr::webadmin::test
