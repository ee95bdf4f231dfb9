// The web names of schemes and terms: the language box, coming back to the same row, the names
// stored under the right phrase id, the longest names, the use flag however the window closes, and
// the regional administrators' refusal.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <map>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/help/HelpWindows.h"
#include "admin/web/help/TfmSchemesForWeb.h"
#include "admin/web/help/TfmTermsForWeb.h"
#include "tests/admin/web/help/HelpWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;

// Web names tests. OpenWindow builds a scheme or term form over the test schema with language 25
// and loads its lists.
class WebNamesTest : public HelpWindowsDb {
 protected:
  template <class Form>
  std::unique_ptr<Form> OpenWindow(TdmMain& dm) {
    auto form = comunits::MakeForm<Form>(nullptr, QString::fromStdString(TestSchema()), &dm.Session(), 25);
    form->LoadLists();
    return form;
  }
  // Reads one stored phrase by type, id and language, in its escaped form.
  static std::string Phrase(int type, int id, int language) {
    return OwnerValue("select phrase from jvr_web_phrase where type_id = :t and id = :i and lang_id = :l",
                      {{"t", std::int64_t{type}}, {"i", std::int64_t{id}}, {"l", std::int64_t{language}}});
  }
};

// Scheme 5 is named in both languages, so switching to 9 keeps it as the current row, now with its
// English name. Scheme 6 has only a language 25 name, so it shows again only after switching back
// to 25.
TEST_F(WebNamesTest, ChangingTheLanguageKeepsTheSchemeWhenItIsListedThere) {
  const auto form = OpenWindow<TfmSchemesForWeb>(*dm_);
  data::DataSet& list = *form->OraQuery1;
  EXPECT_EQ(form->WebLanguage(), kRussian);
  ASSERT_TRUE(list.Locate("SCHEMA_NUMBER;SCHEMA_TYPE", {5, kSchemeType}));
  EXPECT_EQ(list.FieldValue("SCHEMA_SHORTNAME_ANSI").toString(), "Test scheme 5");
  EXPECT_EQ(list.FieldValue("SCHEMA_NAME_ANSI").toString(), "Схема 5");
  form->cbWebLangs->setCurrentIndex(form->cbWebLangs->findData(kEnglish));
  EXPECT_EQ(list.FieldValue("SCHEMA_NUMBER").toInt(), 5);
  EXPECT_EQ(list.FieldValue("SCHEMA_NAME_ANSI").toString(), "Scheme 5");
  // Scheme 6 has no English name: not listed.
  EXPECT_FALSE(list.Locate("SCHEMA_NUMBER;SCHEMA_TYPE", {6, kSchemeType}));
  form->cbWebLangs->setCurrentIndex(form->cbWebLangs->findData(kRussian));
  ASSERT_TRUE(list.Locate("SCHEMA_NUMBER;SCHEMA_TYPE", {6, kSchemeType}));
  EXPECT_EQ(modals_.unexpected, 0);
}

TEST_F(WebNamesTest, ANameIsStoredUnderItsPhraseIdInTheChosenLanguageAndTheRowComesBack) {
  struct Case {
    const char* what;
    bool scheme;
    int type;
    int phraseId;
    int longest;
  };
  // The phrase id of scheme 6 of type 98 is 98 * 100 + 6 = 9806, stored under phrase type 2. The
  // term uses phrase type 1 with its own id 9801. longest is each editor's length limit.
  const Case cases[] = {{"scheme 6 of type 98", true, 2, 9806, 50}, {"term", false, 1, kTerm, 255}};
  const QString euro = QString::fromUtf8("\u20AC");
  for (const Case& c : cases) {
    std::unique_ptr<TfmWebNames> form;
    if (c.scheme) {
      form = OpenWindow<TfmSchemesForWeb>(*dm_);
      ASSERT_TRUE(form->OraQuery1->Locate("SCHEMA_NUMBER;SCHEMA_TYPE", {6, kSchemeType}));
    } else {
      form = OpenWindow<TfmTermsForWeb>(*dm_);
      ASSERT_TRUE(form->OraQuery1->Locate("TERM_ID", {kTerm}));
    }
    // The key is taken before the change so the test can check that the list comes back to the
    // same row.
    const QVariant row = form->OraQuery1->FieldValue(c.scheme ? "SCHEMA_NUMBER" : "TERM_ID");
    TypeInNextEditString("Caf\u00E9");
    form->acChange->trigger();
    EXPECT_EQ(Phrase(c.type, c.phraseId, kRussian), "Caf\\u00E9") << c.what;
    EXPECT_EQ(form->OraQuery1->FieldValue(c.scheme ? "SCHEMA_NUMBER" : "TERM_ID"), row) << c.what;
    EXPECT_EQ(form->OraQuery1->FieldValue(c.scheme ? "SCHEMA_NAME_ANSI" : "TERM_NAME_ANSI").toString(), "Caf\u00E9")
        << c.what;
    // Ten characters past the limit are typed. The stored length is 6 * longest: 60 euros are cut
    // to 50 and stored as 300 characters, and 265 euros are cut to 255 and stored as 1530.
    TypeInNextEditString(Repeated(euro, c.longest + 10));
    form->acChange->trigger();
    EXPECT_EQ(Phrase(c.type, c.phraseId, kRussian).size(), static_cast<std::size_t>(6 * c.longest)) << c.what;
    // Only the Russian name changes. Scheme 6 still has no English phrase, and the term keeps
    // "Term".
    EXPECT_EQ(Phrase(c.type, c.phraseId, kEnglish), c.scheme ? "" : "Term") << c.what;
  }
  EXPECT_EQ(modals_.unexpected, 0);
}

// The flag comes back as the check box was left, also when the window is closed by its close box.
TEST_F(WebNamesTest, TheUseFlagComesBackHoweverTheWindowCloses) {
  // The flag goes in through `use` and must come back flipped, whether OK is pressed or the close
  // box is used.
  struct Case {
    const char* what;
    bool schemes;
    bool before;
    bool closeBox;
  };
  const Case cases[] = {{"schemes, button", true, false, false},
                        {"schemes, close box", true, true, true},
                        {"terms, button", false, true, false},
                        {"terms, close box", false, false, true}};
  for (const Case& c : cases) {
    // The step checks the incoming value, flips the box, and then either closes the dialog with
    // result 0 or presses OK and returns 1.
    modals_.steps.push_back([c](QDialog& dialog) {
      EXPECT_EQ(dialog.objectName(), c.schemes ? "fmSchemesForWeb" : "fmTermsForWeb");
      auto* box = dialog.findChild<QCheckBox*>("chkUseInWeb");
      EXPECT_EQ(box->isChecked(), c.before) << c.what;
      box->setChecked(!c.before);
      if (c.closeBox) {
        dialog.close();
        return 0;
      }
      dynamic_cast<TfmWebNames&>(dialog).OkBtn->click();
      return 1;
    });
    bool use = c.before;
    if (c.schemes) {
      ShowSchemesForWeb(nullptr, dm_->Session(), TestSchema(), 25, use);
    } else {
      ShowTermsForWeb(nullptr, dm_->Session(), TestSchema(), 25, use);
    }
    EXPECT_EQ(use, !c.before) << c.what;
  }
}

// Over the data module the flag is the portal's parameter, written only when the window changed it.
TEST_F(WebNamesTest, TheParameterIsStoredBackOnlyWhenTheWindowChangedTheFlag) {
  struct Case {
    const char* what;
    const char* parameter;
    bool toggle;
    const char* stored;
  };
  // The parameter is preset to '0 untouched', which the box shows as unchecked, so any write
  // becomes visible. A toggle must store "1", and leaving the box alone must keep the preset text.
  const Case cases[] = {{"schemes, toggled", "USE_SCHEME_FOR_WEB", true, "1"},
                        {"schemes, left", "USE_SCHEME_FOR_WEB", false, "0 untouched"},
                        {"terms, toggled", "USE_TERMS_FOR_WEB", true, "1"},
                        {"terms, left", "USE_TERMS_FOR_WEB", false, "0 untouched"}};
  const std::string read = "select param_val from jvr_exchange_params where param_name = :n";
  std::map<std::string, std::string> saved;
  // The real values are saved before the loop. Afterwards nullif writes NULL for an empty saved
  // value.
  for (const char* name : {"USE_SCHEME_FOR_WEB", "USE_TERMS_FOR_WEB"}) saved[name] = OwnerValue(read, {{"n", name}});
  for (const Case& c : cases) {
    OwnerExecute(
        "insert into jvr_exchange_params (param_name, param_val) values (:n, '0 untouched') "
        "on conflict (param_name) do update set param_val = excluded.param_val",
        {{"n", c.parameter}});
    // A new data module is made for each case so that it reads the preset value just written.
    const auto dm = ConnectedAs(WebLogin::Admin);
    modals_.steps.push_back([c](QDialog& dialog) {
      auto* box = dialog.findChild<QCheckBox*>("chkUseInWeb");
      EXPECT_FALSE(box->isChecked()) << c.what;
      if (c.toggle) box->setChecked(true);
      return 0;
    });
    if (std::string(c.parameter) == "USE_SCHEME_FOR_WEB") {
      ShowSchemesForWeb(nullptr, *dm);
    } else {
      ShowTermsForWeb(nullptr, *dm);
    }
    EXPECT_EQ(OwnerValue(read, {{"n", c.parameter}}), c.stored) << c.what;
  }
  for (const auto& [name, value] : saved) {
    OwnerExecute("update jvr_exchange_params set param_val = nullif(:v, '') where param_name = :n",
                 {{"v", value}, {"n", name}});
  }
  EXPECT_EQ(modals_.unexpected, 0);
}

// The web names hold for every emitent: the operator edits them, the regional administrators are
// refused.
TEST_F(WebNamesTest, TheOperatorEditsTheNamesAndARegionalAdministratorSeesTheRefusal) {
  {
    // The operator's module is released at the end of the block. Empty steps show that the
    // scripted text dialog was used.
    const auto operatorDm = ConnectedAs(WebLogin::Operator);
    const auto form = OpenWindow<TfmTermsForWeb>(*operatorDm);
    ASSERT_TRUE(form->OraQuery1->Locate("TERM_ID", {kTerm}));
    EXPECT_TRUE(form->acChange->isEnabled());
    TypeInNextEditString("Operator's term");
    form->acChange->trigger();
    EXPECT_EQ(Phrase(1, kTerm, kRussian), "Operator's term");
    EXPECT_TRUE(modals_.steps.empty());
  }
  // A regional administrator's module is refused on show for each form, with the view name of its
  // own window. Forget clears the record between the two forms so shown[0] is that form's box.
  const auto dm = ConnectedAs(WebLogin::Manager);
  modals_.otherwise = ModalScript::Answer(comunits::mrOk);
  for (const bool schemes : {true, false}) {
    modals_.Forget();
    std::unique_ptr<TfmWebNames> form;
    if (schemes) {
      form = comunits::MakeForm<TfmSchemesForWeb>(nullptr, QString::fromStdString(TestSchema()), &dm->Session(), 25);
    } else {
      form = comunits::MakeForm<TfmTermsForWeb>(nullptr, QString::fromStdString(TestSchema()), &dm->Session(), 25);
    }
    form->show();
    ASSERT_EQ(modals_.shown.size(), 1u) << schemes;
    EXPECT_EQ(modals_.shown[0].text.toStdString(), std::string("SQLSTATE 42501: permission denied for view ") +
                                                       (schemes ? "v_jvr_schema_for_web" : "v_jvr_terms_for_web"));
    EXPECT_FALSE(form->acChange->isEnabled()) << schemes;
    form->close();
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
