/*
 * Tests the emitent list window and the dialogs it opens against the test web database. Each test
 * calls ConnectAs to open the list on one emitent and then builds the window with Window. Modal
 * dialogs are answered by steps queued on modals_ before the action that opens them.
 * modals_.Read() then lists what was shown, as dialog object names and message texts.
 * RefuseChangesOf makes every update of one emitent's row fail, so the tests can check that a
 * refused change is shown, nothing of it is stored, and the list is read again on the same
 * emitent.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/emitents/EmitentsWindows.h"
#include "admin/web/emitents/TfrmEditEmitChangeParams.h"
#include "admin/web/emitents/TfrmEmitentSelect.h"
#include "admin/web/emitents/TfrmSelectEmitentPos.h"
#include "tests/admin/web/emitents/EmitentsWindowsDb.h"

namespace jvr::webadmin::test {
namespace {

using Script = jvr::test::ModalScript;

// The message the refusal trigger raises for emitent 9801, as it is shown with the SQLSTATE prefix
// of the trigger's error code.
constexpr const char* kRefusedA = "SQLSTATE 22023: the test refuses emitent 9801";

// Adds to the database fixture the window under test and readers of the list's current row.
class EmitentSettingsWindow : public EmitentsWindowsDb {
 protected:
  // The form reads the already opened oqEmitentSelect, so every test calls ConnectAs before this.
  std::unique_ptr<TfrmEmitentSelect> Window() { return comunits::MakeForm<TfrmEmitentSelect>(nullptr, *dm_); }
  // The web id of the list's current row, used to check that a re-read list is still on the same
  // emitent.
  [[nodiscard]] int ListId() const { return dm_->oqEmitentSelect->FieldValue("EMITENT_ID_WEB").toInt(); }
  [[nodiscard]] int ListValue(const char* field) const { return dm_->oqEmitentSelect->FieldValue(field).toInt(); }
};

// The exchange dialog of the current emitent answered: e-mail with an address.
Script::Step MailTo(const char* address) {
  // Only the pointer is captured, so the text must live until the dialog runs the step. Radio
  // index 1 is the mail choice, and ApplyTypeRules is called after it, as the dialog's own handler
  // would be. The dialog's result is the step's answer.
  return [address](QDialog& dialog) {
    auto& form = static_cast<TfrmEditEmitChangeParams&>(dialog);
    form.rgrTypeChange->SetSelected(1);
    form.ApplyTypeRules();
    form.edMail->setText(address);
    form.accept();
    return form.result();
  };
}

// The billing dialog answered with a new prefix.
Script::Step Prefix(const char* prefix) {
  return [prefix](QDialog& dialog) {
    // The billing dialog's type is not named here, so the edit is looked up by its object name.
    auto* edit = dialog.findChild<QLineEdit*>("edPrefix");
    edit->setText(prefix);
    dialog.accept();
    return dialog.result();
  };
}

// field is the list's column, column the jvr_emitent column, and before and after the stored text
// as Stored returns it.
struct MarkCase {
  const char* field;
  const char* column;
  const char* before;
  const char* after;
};

TEST_F(EmitentSettingsWindow, AClickOnAMarkStoresItAndReadsTheListAgainOnTheSameRow) {
  // Puts known starting values on B's marks, so each toggle has a fixed before and after.
  OwnerExecute("update jvr_emitent set unload = 1, isvisible = 1, hide_discont = 0 where emitent_id_web = 9802");
  ConnectAs(WebLogin::Admin, kEmitentB);
  auto window = Window();
  // The list's row before any toggle; each re-read must come back to it.
  const int row = dm_->oqEmitentSelect->RecNo();
  const MarkCase cases[] = {
      {"UNLOAD", "unload", "1", "0"}, {"ISVISIBLE", "isvisible", "1", "0"}, {"HIDE_DISCONT", "hide_discont", "0", "1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Stored(kEmitentB, c.column), c.before) << c.field;
    // Nothing refuses here, so the guarded toggle is expected to succeed.
    EXPECT_TRUE(comunits::Guard(window.get(), [&] { window->ToggleMark(c.field); })) << c.field;
    EXPECT_EQ(Stored(kEmitentB, c.column), c.after) << c.field;
    EXPECT_EQ(dm_->oqEmitentSelect->RecNo(), row) << c.field;
    // The list shows the value that was stored, e.g. 0 for UNLOAD after the toggle.
    EXPECT_EQ(ListValue(c.field), std::stoi(c.after)) << c.field;
  }
  // The visibility of new points is off: its window cannot be opened.
  EXPECT_FALSE(window->actEmitentPosVisible->isEnabled());
  // No message or dialog was shown by any of the three toggles.
  EXPECT_TRUE(modals_.Read().empty());
}

// run performs one change on the window; it gets the script so that the dialog cases can queue
// their answer first.
struct RefusalCase {
  const char* name;
  std::function<void(TfrmEmitentSelect&, Script&)> run;
};

// Every change the database refuses is shown, nothing of it is kept, and the list shows the stored
// state on the same emitent.
TEST_F(EmitentSettingsWindow, EveryRefusedChangeIsShownAndTheListReadAgain) {
  ConnectAs(WebLogin::Admin);
  // A snapshot of every column the five changes touch, compared after each case.
  const std::string before =
      Stored(kEmitentA, "unload, isvisible, hide_discont, emit_type_change, emit_email, billing_prefix");
  // The refusal is in place before the window opens, so every write of A fails.
  RefuseChangesOf(kEmitentA);
  auto window = Window();
  const RefusalCase cases[] = {
      {"export mark",
       [](TfrmEmitentSelect& w, Script&) { (void)comunits::Guard(&w, [&] { w.ToggleMark("UNLOAD"); }); }},
      {"visibility of new points",
       [](TfrmEmitentSelect& w, Script&) { (void)comunits::Guard(&w, [&] { w.ToggleMark("ISVISIBLE"); }); }},
      {"discount",
       [](TfrmEmitentSelect& w, Script&) { (void)comunits::Guard(&w, [&] { w.ToggleMark("HIDE_DISCONT"); }); }},
      {"exchange dialog",
       [](TfrmEmitentSelect& w, Script& s) {
         // Queued before the trigger so that the exchange dialog opened by the action is answered.
         s.steps.push_back(MailTo("a@test.invalid"));
         w.acEmitentEditParams->trigger();
       }},
      {"billing dialog",
       [](TfrmEmitentSelect& w, Script& s) {
         s.steps.push_back(Prefix("INV"));
         w.actBillingSettingsEdit->trigger();
       }},
  };
  for (const auto& c : cases) {
    // Clears the previous case's record, so Read reports only this case.
    modals_.Forget();
    // Any modal without a queued step, such as the refusal message, is answered Accepted.
    modals_.otherwise = Script::Answer(QDialog::Accepted);
    c.run(*window, modals_);
    const std::vector<std::string> read = modals_.Read();
    ASSERT_FALSE(read.empty()) << c.name;
    // In the dialog cases the dialog's name comes first, so only the last entry is the refusal.
    EXPECT_EQ(read.back(), kRefusedA) << c.name;
    EXPECT_EQ(Stored(kEmitentA, "unload, isvisible, hide_discont, emit_type_change, emit_email, billing_prefix"),
              before)
        << c.name;
    EXPECT_EQ(ListId(), kEmitentA) << c.name;
    // A refused write leaves no open transaction behind.
    EXPECT_FALSE(dm_->Session().InTransaction()) << c.name;
  }
}

// The regional administrator and the administrator read the proxy password as NULL (it is the
// portal's) and send it back so: the stored one stays.
TEST_F(EmitentSettingsWindow, TheProxyPasswordSurvivesADialogOfALoginThatCannotReadIt) {
  // A folder holding "\u" is stored escaped; it goes back as it came.
  OwnerExecute(
      "update jvr_emitent set use_http = 1, http_proxy_pswd = 'proxy-secret', emit_type_change = 0, "
      "sharing_folder = 'C:\\u005Cusers\\Обмен' where emitent_id_web = 9801");
  // Each pass connects anew: the manager login first, then the administrator.
  for (const WebLogin login : {WebLogin::Manager, WebLogin::Admin}) {
    dm_->DisconnectSession();
    ConnectAs(login);
    // The column is in the list as a data field, yet its value is NULL for these logins.
    EXPECT_EQ(dm_->oqEmitentSelect->FieldByName("HTTP_PROXY_PSWD").kind, data::FieldKind::Data);
    EXPECT_TRUE(dm_->oqEmitentSelect->IsNull(dm_->oqEmitentSelect->CurrentRow(),
                                             dm_->oqEmitentSelect->FieldIndex("HTTP_PROXY_PSWD")));
    auto window = Window();
    // A different address for each login proves that this pass wrote the row.
    const std::string address = login == WebLogin::Manager ? "manager@test.invalid" : "admin@test.invalid";
    modals_.steps.push_back(MailTo(address.c_str()));
    window->acEmitentEditParams->trigger();
    // Type 1 and the new address are stored, while use_http, the stored proxy password and the
    // folder keep their values.
    EXPECT_EQ(Stored(kEmitentA, "emit_type_change, emit_email, use_http, http_proxy_pswd, sharing_folder"),
              "1|" + address + "|1|proxy-secret|C:\\u005Cusers\\Обмен");
    // Resets the type to 0 so that the next pass's mail answer is a change again.
    OwnerExecute("update jvr_emitent set emit_type_change = 0 where emitent_id_web = 9801");
  }
  EXPECT_EQ(modals_.unexpected, 0);
}

TEST_F(EmitentSettingsWindow, TheExchangeDialogNeedsAnAddressForMailAndStoresNothingUnchanged) {
  ConnectAs(WebLogin::Admin);
  // Starts from the folder type with no address.
  OwnerExecute("update jvr_emitent set emit_type_change = 0, emit_email = null where emitent_id_web = 9801");
  // The list was opened by ConnectAs before the update, so it is read again for the window to see
  // it.
  dm_->oqEmitentSelect->Refresh();
  // Any write would now show the refusal, so a record without it proves nothing was written.
  RefuseChangesOf(kEmitentA);
  auto window = Window();
  // OK without a change calls nothing (the refusal would show).
  modals_.steps.push_back([](QDialog& dialog) {
    dialog.accept();
    return dialog.result();
  });
  window->acEmitentEditParams->trigger();
  // Only the dialog was shown: OK with nothing changed wrote nothing.
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"frmEditEmitChangeParams"}));
  // Mail without an address: the warning, and the dialog stays open.
  modals_.Forget();
  modals_.steps.push_back([](QDialog& dialog) {
    auto& form = static_cast<TfrmEditEmitChangeParams&>(dialog);
    form.rgrTypeChange->SetSelected(1);
    form.ApplyTypeRules();
    EXPECT_FALSE(form.edMail->isReadOnly());
    // The folder button is for the folder type only.
    EXPECT_FALSE(form.btnFolder->isEnabled());
    form.accept();
    // OK with mail and an empty address does not close the dialog.
    EXPECT_NE(form.result(), QDialog::Accepted);
    // Back to the folder: the address stays, read-only.
    form.edMail->setText("kept@test.invalid");
    form.rgrTypeChange->SetSelected(0);
    form.ApplyTypeRules();
    EXPECT_TRUE(form.edMail->isReadOnly());
    EXPECT_EQ(form.Entered().email, "kept@test.invalid");
    EXPECT_EQ(form.Entered().typeChange, 0);
    // Rejected closes the dialog without storing anything.
    return int{QDialog::Rejected};
  });
  // Answers the warning that accept shows.
  modals_.otherwise = Script::Answer(QDialog::Accepted);
  window->acEmitentEditParams->trigger();
  // The warning is recorded after the dialog, since it is shown while the dialog is still open.
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"frmEditEmitChangeParams", rstrNeedEMailAddress}));
}

// The regional administrator (the manager login) sees neither order action, and both are disabled;
// the administrator has both.
TEST_F(EmitentSettingsWindow, TheOrderActionsAreNotTheRegionalAdministrators) {
  for (const WebLogin login : {WebLogin::Manager, WebLogin::Admin}) {
    // Drops the previous pass's connection before connecting as the next login.
    dm_->DisconnectSession();
    ConnectAs(login);
    auto window = Window();
    for (QAction* order : {window->actOrderUpdate, window->acOrderDownload}) {
      EXPECT_EQ(order->isVisible(), login == WebLogin::Admin) << order->objectName().toStdString();
      EXPECT_EQ(order->isEnabled(), login == WebLogin::Admin) << order->objectName().toStdString();
    }
  }
}

// A target of 1 triggers "select all" and -1 triggers "invert"; refused is the emitent whose
// update fails.
struct SelectAllCase {
  const char* name;
  int target;
  int refused;
};

// "Select all", "clear all" and "invert" write every row in one unit of work: a refusal at any row
// stores nothing, is shown, and the list shows the stored marks.
TEST_F(EmitentSettingsWindow, SelectAllOfTheVisibilityOfNewPointsFailingAtAnyRowStoresNothing) {
  // From A = 1 and B = 0, "select all" writes both rows, A unchanged, so a refusal of A fails it
  // too. "Invert" would store A = 0 and B = 1.
  const SelectAllCase cases[] = {
      {"select all, refused at the first row", 1, kEmitentA},
      {"select all, refused at the second row", 1, kEmitentB},
      {"invert, refused at the second row", -1, kEmitentB},
  };
  ConnectAs(WebLogin::Admin);
  for (const auto& c : cases) {
    // Each case starts from A visible and B not.
    OwnerExecute("update jvr_emitent set isvisible = 1 where emitent_id_web = 9801");
    OwnerExecute("update jvr_emitent set isvisible = 0 where emitent_id_web = 9802");
    dm_->oqEmitentSelect->Refresh();
    // RefuseChangesOf replaces the previous case's trigger, so only c.refused is refused.
    RefuseChangesOf(c.refused);
    modals_.Forget();
    // The step runs inside ShowEmitentPosVisibility in the same pass, so c and dm_ can be taken by
    // reference.
    modals_.steps.push_back([&](QDialog& dialog) {
      auto& form = static_cast<TfrmSelectEmitentPos&>(dialog);
      EXPECT_EQ(dm_->oqEmitentPos->RecordCount(), 2) << c.name;
      EXPECT_EQ(dm_->oqEmitentPos->FieldValue("EMITENT_CAPTION_ANSI").toString(), "[9801, 0] Test emitent A");
      (c.target == 1 ? form.acCheckAll : form.acInvertCheck)->trigger();
      // After the refused action the dialog's list shows the stored marks, 1 and 0, not the
      // requested ones.
      EXPECT_EQ(dm_->oqEmitentPos->Value(0, dm_->oqEmitentPos->FieldIndex("ISVISIBLE")).toInt(), 1) << c.name;
      EXPECT_EQ(dm_->oqEmitentPos->Value(1, dm_->oqEmitentPos->FieldIndex("ISVISIBLE")).toInt(), 0) << c.name;
      return int{QDialog::Accepted};
    });
    ShowEmitentPosVisibility(nullptr, *dm_);
    EXPECT_EQ(modals_.Read(),
              (std::vector<std::string>{"frmSelectEmitentPos",
                                        "SQLSTATE 22023: the test refuses emitent " + std::to_string(c.refused)}))
        << c.name;
    // "10" is A = 1 and B = 0 as stored before: nothing of the action was kept.
    EXPECT_EQ(Stored(kEmitentA, "isvisible") + Stored(kEmitentB, "isvisible"), "10") << c.name;
    // The last case's trigger must go for the unrefused run after the loop.
    OwnerExecute("DROP TRIGGER IF EXISTS jvr_test_refuse_emitent ON jvr_emitent");
  }
  // Without a refusal every row is written.
  modals_.Forget();
  // From A = 1 and B = 0, invert stores A = 0 and B = 1, read as "01".
  modals_.steps.push_back([](QDialog& dialog) {
    static_cast<TfrmSelectEmitentPos&>(dialog).acInvertCheck->trigger();
    return int{QDialog::Accepted};
  });
  ShowEmitentPosVisibility(nullptr, *dm_);
  EXPECT_EQ(Stored(kEmitentA, "isvisible") + Stored(kEmitentB, "isvisible"), "01");
}

// An emitent stored without a name is listed by its number and filial, not as an empty caption.
TEST_F(EmitentSettingsWindow, TheVisibilityListShowsAnEmitentWithoutANameByItsNumbers) {
  // TearDown puts back only the orders, so the name is saved here and restored after the dialog.
  const std::string name = OwnerValue("select emitent_name from jvr_emitent where emitent_id_web = 9801");
  OwnerExecute("update jvr_emitent set emitent_name = null where emitent_id_web = 9801");
  ConnectAs(WebLogin::Admin);
  std::string caption;
  modals_.steps.push_back([&](QDialog&) {
    caption = dm_->oqEmitentPos->FieldValue("EMITENT_CAPTION_ANSI").toString().toStdString();
    return int{QDialog::Accepted};
  });
  ShowEmitentPosVisibility(nullptr, *dm_);
  // Restored before the checks, so later tests see the name whether or not they pass.
  OwnerExecute("update jvr_emitent set emitent_name = :n where emitent_id_web = 9801", {{"n", name}});
  EXPECT_EQ(modals_.Read(), std::vector<std::string>{"frmSelectEmitentPos"});
  // The caption is the number and filial in brackets, followed by the empty name.
  EXPECT_EQ(caption, "[9801, 0] ");
}

// With B's points removed there is nothing to list: only the no-data message is shown, never the
// dialog.
TEST_F(EmitentSettingsWindow, AnEmitentWithoutPointsOfOthersShowsNoVisibilityWindow) {
  OwnerExecute("delete from jvr_web_pos where emitent_web_id_owner = 9802");
  ConnectAs(WebLogin::Admin, kEmitentB);
  ShowEmitentPosVisibility(nullptr, *dm_);
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{vrstrNoDataToShow}));
}

}  // namespace
}  // namespace jvr::webadmin::test
