// The help texts window over the data module's lists: the language box, the editor's rules for the
// portal's own items and the administrators' ones, the longest texts, and the refusals of the
// database shown as error boxes.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/help/HelpWindows.h"
#include "admin/web/help/TfrmHelpEdit.h"
#include "admin/web/help/TfrmHelpTypeEdit.h"
#include "tests/admin/web/help/HelpWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;

// Help window tests over the administrator's data module, with scripted answers to the item editor
// and read-backs of jvr_web_help through the owner session.
class HelpWindowTest : public HelpWindowsDb {
 protected:
  // LoadLists runs before the form is handed out, so every test starts with the lists filled and
  // the default language chosen.
  std::unique_ptr<TfrmHelpEdit> OpenWindow(TdmMain& dm) {
    auto form = comunits::MakeForm<TfrmHelpEdit>(nullptr, dm);
    form->LoadLists();
    return form;
  }
  // Answers the next item editor: `person` looks at it and fills it, then presses the given button.
  void InEditor(const std::function<void(TfrmHelpTypeEdit&)>& person, const char* button = "btnApply") {
    // The result is reset to 0 before the click, so the step returns only what the pressed button
    // set, and never a value left from earlier.
    modals_.steps.push_back([person, button](QDialog& dialog) {
      auto& editor = dynamic_cast<TfrmHelpTypeEdit&>(dialog);
      person(editor);
      dialog.setResult(0);
      editor.findChild<QPushButton*>(button)->click();
      return dialog.result();
    });
  }
  // columns can be any SQL expression, such as a concatenation or count(*). The result is the
  // owner session's single value for that id.
  static std::string Stored(int id, const std::string& columns) {
    return OwnerValue("select " + columns + " from jvr_web_help where jvr_help_id = " + std::to_string(id));
  }
};

// The language box starts on 25, the LANG_ID value pinned by the fixture. Switching to 9 lists
// that language's items, which leaves out the shipped item because it exists only in language 25.
TEST_F(HelpWindowTest, TheDefaultLanguageIsChosenAndAnotherLanguageListsItsOwnItems) {
  const auto form = OpenWindow(*dm_);
  EXPECT_EQ(form->cbWebLangs->currentData().toInt(), kRussian);
  EXPECT_EQ(form->WebLanguage(), kRussian);
  EXPECT_EQ(form->windowTitle().toStdString(), rstrWebHelpSystem);
  data::DataSet& list = *dm_->oqHelpType;
  ASSERT_TRUE(list.Locate("JVR_HELP_ID", {kShipped}));
  EXPECT_EQ(list.FieldValue("JVR_HELPNAME_ANSI").toString(), "Shipped item \u00E9");
  // The type text joins the names of the checked modules with "/". The shipped flags 101 give two
  // names.
  EXPECT_EQ(list.FieldValue("JVR_HELP_TYPE_STR").toString().toStdString(), rstrYD + "/" + rstrBCShr);
  EXPECT_EQ(form->mmDescription->toPlainText(), "Shipped text");
  form->cbWebLangs->setCurrentIndex(form->cbWebLangs->findData(kEnglish));
  EXPECT_EQ(form->WebLanguage(), kEnglish);
  EXPECT_FALSE(list.Locate("JVR_HELP_ID", {kShipped}));
  EXPECT_EQ(modals_.unexpected, 0);
}

// Edit is offered for the shipped item but Delete is not. The editor locks the name and the module
// list and accepts only a new description.
TEST_F(HelpWindowTest, AShippedItemChangesItsDescriptionAloneAndIsNeverOfferedForDeletion) {
  const auto form = OpenWindow(*dm_);
  ASSERT_TRUE(dm_->oqHelpType->Locate("JVR_HELP_ID", {kShipped}));
  EXPECT_TRUE(form->acEdit->isEnabled());
  EXPECT_FALSE(form->acDelete->isEnabled());
  InEditor([](TfrmHelpTypeEdit& editor) {
    EXPECT_EQ(editor.edName->text(), "Shipped item \u00E9");
    EXPECT_TRUE(editor.edName->isReadOnly());
    EXPECT_FALSE(editor.clbType->isEnabled());
    EXPECT_EQ(editor.clbType->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(editor.clbType->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(editor.clbType->item(2)->checkState(), Qt::Checked);
    editor.mmDescription->setPlainText("Новый текст \u20AC");
  });
  form->acEdit->trigger();
  EXPECT_EQ(Stored(kShipped, "jvr_help_name || '|' || jvr_help_desc || '|' || jvr_help_type"),
            "Shipped item \\u00E9|Новый текст \\u20AC|101");
  EXPECT_EQ(dm_->oqHelpType->FieldValue("JVR_HELP_ID").toInt(), kShipped);
  EXPECT_EQ(form->mmDescription->toPlainText(), "Новый текст \u20AC");
  // Called directly, past the disabled action. The modal record then shows only the editor,
  // proving no question was asked.
  form->DeleteItem();  // not offered: nothing is asked
  EXPECT_EQ(modals_.Read(), std::vector<std::string>{"frmHelpTypeEdit"});
}

// Apply stays disabled until the item has both a name and at least one module. The new id comes
// out above 9999 and the row is stored in language 25.
TEST_F(HelpWindowTest, AnAddedItemGetsAnIdAboveTheShippedOnesAndCanBeDeletedAfterTheQuestion) {
  const auto form = OpenWindow(*dm_);
  InEditor([](TfrmHelpTypeEdit& editor) {
    EXPECT_FALSE(editor.edName->isReadOnly());
    EXPECT_TRUE(editor.clbType->isEnabled());
    EXPECT_FALSE(editor.btnApply->isEnabled());
    editor.edName->setText("Test added \u00E9");
    EXPECT_FALSE(editor.btnApply->isEnabled());  // no module yet
    editor.clbType->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(editor.btnApply->isEnabled());
    editor.mmDescription->setPlainText("Text");
  });
  form->acAdd->trigger();
  const int id = dm_->oqHelpType->FieldValue("JVR_HELP_ID").toInt();
  EXPECT_GT(id, 9999);
  EXPECT_EQ(Stored(id, "jvr_help_name || '|' || jvr_help_desc || '|' || jvr_help_type || '|' || jvr_help_lang_id"),
            "Test added \\u00E9|Text|010|25");
  EXPECT_TRUE(form->acDelete->isEnabled());

  // The first question is answered Cancel and the row stays. The second is answered OK and the row
  // goes. shown[0] is the editor, shown[1] the first question, and shown[2] the second.
  modals_.steps.push_back(ModalScript::Answer(comunits::mrCancel));
  form->acDelete->trigger();
  EXPECT_EQ(Stored(id, "count(*)"), "1");
  modals_.steps.push_back(ModalScript::Answer(comunits::mrOk));
  form->acDelete->trigger();
  EXPECT_EQ(Stored(id, "count(*)"), "0");
  // The expected question is the delete text with %s replaced by the item's name.
  QString question = QString::fromStdString(rstrTypeOperationDelete);
  question.replace("%s", "Test added \u00E9");
  ASSERT_EQ(modals_.shown.size(), 3u);
  EXPECT_EQ(modals_.shown[1].text, question);
  EXPECT_FALSE(dm_->oqHelpType->Locate("JVR_HELP_ID", {id}));
}

// The text is changed behind the window first. If either editor run wrote anything, it would put
// the window's old copy back, so the outside change surviving proves that OK with nothing changed
// and Cancel with a change both write nothing.
TEST_F(HelpWindowTest, ConfirmingTheEditorWithNothingChangedCallsNothing) {
  const auto form = OpenWindow(*dm_);
  ASSERT_TRUE(dm_->oqHelpType->Locate("JVR_HELP_ID", {kShipped}));
  // Another administrator changes the text meanwhile: a call would write the window's copy back.
  OwnerExecute("UPDATE jvr_web_help SET jvr_help_desc = 'Changed elsewhere' WHERE jvr_help_id = 9801");
  InEditor([](TfrmHelpTypeEdit&) {});
  form->acEdit->trigger();
  EXPECT_EQ(Stored(kShipped, "jvr_help_desc"), "Changed elsewhere");
  InEditor([](TfrmHelpTypeEdit& editor) { editor.mmDescription->setPlainText("Mine"); }, "btnCancel");
  form->acEdit->trigger();
  EXPECT_EQ(Stored(kShipped, "jvr_help_desc"), "Changed elsewhere");
}

// Each window's longest texts fit their columns in the escaped form, at six stored characters a
// typed one; the editor takes no more.
TEST_F(HelpWindowTest, TheLongestNameAndDescriptionAreStoredWhole) {
  // 120 typed euros are cut to 100 and 4100 are cut to 4000. Stored escaped, they take 100 * 6 =
  // 600 and 4000 * 6 = 24000 characters, and the list shows the 100 euros decoded.
  const auto form = OpenWindow(*dm_);
  const QString euro = QString::fromUtf8("\u20AC");
  InEditor([&](TfrmHelpTypeEdit& editor) {
    editor.edName->setText(Repeated(euro, 120));
    EXPECT_EQ(editor.edName->text().size(), 100);
    editor.mmDescription->setPlainText(Repeated(euro, 4100));
    EXPECT_EQ(editor.mmDescription->toPlainText().size(), 4000);
    editor.clbType->item(0)->setCheckState(Qt::Checked);
  });
  form->acAdd->trigger();
  EXPECT_EQ(modals_.Read(), std::vector<std::string>{"frmHelpTypeEdit"});
  const int id = dm_->oqHelpType->FieldValue("JVR_HELP_ID").toInt();
  EXPECT_EQ(Stored(id, "length(jvr_help_name) || '/' || length(jvr_help_desc)"), "600/24000");
  EXPECT_EQ(dm_->oqHelpType->FieldValue("JVR_HELPNAME_ANSI").toString(), Repeated(euro, 100));
}

// A refusal of the database is shown and the list shows what is stored.
TEST_F(HelpWindowTest, AnItemDeletedMeanwhileGivesTheDatabasesErrorAndLeavesTheList) {
  const auto form = OpenWindow(*dm_);
  // The owner adds an item behind the window. SetWebLanguage reloads the list so the new row can
  // be located, and then the owner deletes it.
  const std::string added = OwnerValue("select jvr_utils__ins_help_type('Test added', 'Text', '100', 25)");
  form->SetWebLanguage(kRussian);
  ASSERT_TRUE(dm_->oqHelpType->Locate("JVR_HELP_ID", {std::stoi(added)}));
  OwnerExecute("DELETE FROM jvr_web_help WHERE jvr_help_id = " + added);
  // The first scripted answer confirms the delete question, and otherwise confirms the error box
  // that follows. The database's message reaches the box word for word, and the reloaded list no
  // longer has the row.
  modals_.steps.push_back(ModalScript::Answer(comunits::mrOk));
  modals_.otherwise = ModalScript::Answer(comunits::mrOk);
  form->acDelete->trigger();
  ASSERT_EQ(modals_.shown.size(), 2u);
  EXPECT_EQ(modals_.shown[1].text.toStdString(), "ORA-01403: help item " + added + " does not exist");
  EXPECT_FALSE(dm_->oqHelpType->Locate("JVR_HELP_ID", {std::stoi(added)}));
}

// The help items are the administrator's: the operator and the regional administrators are refused
// by the database, and the window offers them nothing.
TEST_F(HelpWindowTest, OtherLoginsSeeTheRefusalAndAreOfferedNothing) {
  // For both logins, showing the form runs the list query. The one box shown carries the
  // database's permission error, and the add, edit and delete actions all stay disabled.
  for (const WebLogin login : {WebLogin::Operator, WebLogin::Manager}) {
    const auto dm = ConnectedAs(login);
    modals_.Forget();
    modals_.otherwise = ModalScript::Answer(comunits::mrOk);
    auto form = comunits::MakeForm<TfrmHelpEdit>(nullptr, *dm);
    form->show();
    ASSERT_EQ(modals_.shown.size(), 1u);
    EXPECT_EQ(modals_.shown[0].text, "SQLSTATE 42501: permission denied for view v_jvr_help");
    EXPECT_FALSE(form->acAdd->isEnabled());
    EXPECT_FALSE(form->acEdit->isEnabled());
    EXPECT_FALSE(form->acDelete->isEnabled());
    form->close();
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
