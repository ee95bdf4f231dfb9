// The managers window over the web test database: the login dialog's refusals in the program's
// words, the password change with its question, deleting a manager with his assignments, and
// assigning and removing emitents (all or none), each failure shown and the lists read again.
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/MainJvrBaseSelect.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/managers/TfmManager.h"
#include "admin/web/managers/TfmManagerEdit.h"
#include "admin/web/managers/TfmSelectEmForManager.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/db/web/WebAdminDb.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;
using webdb::test::kEmitentA;
using webdb::test::kEmitentB;
using webdb::test::kManagerA;

// An emitent made for one test beside the fixture's.
constexpr int kEmitentX = 9899;

// Each test gets a data module connected as the web administrator and a managers window with both
// lists open. The fixture's own rows are known by the manager name prefix and by the extra
// emitent's id, so Cleanup can find and remove them.
class ManagersWindow : public webdb::test::WebAdminDb {
 protected:
  void SetUp() override {
    WebAdminDb::SetUp();
    // Cleanup also runs before connecting, so rows left by an interrupted earlier run don't change
    // the counts and row positions the tests read.
    Cleanup();
    // The data module's ini file lives in this test's own temporary directory.
    dm_ = std::make_unique<TdmMain>(dir_ / "JVRAdmin.ini");
    dm_->SetActiveScheme(TestSchema());
    dm_->ActiveScheme = TestSchema();
    dm_->Connect(LoginParams(WebLogin::Admin));
    // The window is given a pointer to the data module's session, so it must go before dm_.
    // TearDown resets them in that order.
    window_ = comunits::MakeForm<TfmManager>(nullptr, QString::fromStdString(TestSchema()), &dm_->Session());
    // Both lists must be open before any test locates rows in qryManagers or qryEmitents.
    window_->OpenLists();
  }
  void TearDown() override {
    window_.reset();
    dm_.reset();
    Cleanup();
    WebAdminDb::TearDown();
  }
  // Removes every manager whose name has the test prefix, whether made through Manager() or
  // through the add dialog, and the one emitent made by the assignment test.
  void Cleanup() {
    OwnerExecute("DELETE FROM jvr_web_manager WHERE manager_name LIKE 'zzz-test-mgr%'");
    OwnerExecute("DELETE FROM jvr_emitent WHERE emitent_id_web = 9899");
  }

  // A manager of this test (his name sorts after every other), with his emitents; his id.
  int Manager(const std::string& name, const std::vector<int>& emitents = {}) {
    // The hash comes from the database function over one fixed password, so every manager made
    // here starts with the same known password.
    const int id =
        std::stoi(OwnerValue("INSERT INTO jvr_web_manager (manager_name, password_hash) "
                             "VALUES (:n, jvr_utils__manager_password_hash('Old-pass1')) RETURNING manager_id",
                             {{"n", name}}));
    // Assignments go straight into the link table, bypassing the window.
    for (const int emitent : emitents) {
      OwnerExecute("INSERT INTO jvr_web_manager_emitent (manager_id, emitent_id_web) VALUES (:m, :e)",
                   {{"m", std::int64_t{id}}, {"e", std::int64_t{emitent}}});
    }
    // The window's list is read again and the new manager made current, so the next action acts on
    // him. A failed Locate marks the test failed, but the id is still returned.
    window_->qryManagers->Refresh();
    EXPECT_TRUE(window_->qryManagers->Locate("MANAGER_ID", {id}));
    return id;
  }
  // Counts every manager in the table, not only this test's, so tests compare it before and after
  // an action.
  int ManagerCount() { return std::stoi(OwnerValue("select count(*) from jvr_web_manager")); }
  // The manager's emitent ids, ascending and joined by commas, e.g. "9801,9802". string_agg gives
  // null when he has none, and coalesce turns that into an empty string.
  std::string Assigned(int manager) {
    return OwnerValue(
        "select coalesce(string_agg(emitent_id_web::text, ',' order by emitent_id_web), '') "
        "from jvr_web_manager_emitent where manager_id = :m",
        {{"m", std::int64_t{manager}}});
  }
  // True only when the stored hash has the bcrypt prefix and crypt, salted with the stored hash,
  // reproduces it. "t" is the text form of a true boolean.
  bool PasswordIs(int manager, const std::string& password) {
    return OwnerValue(
               "select password_hash like '$2%' and password_hash = crypt(:p, password_hash) "
               "from jvr_web_manager where manager_id = :m",
               {{"m", std::int64_t{manager}}, {"p", password}}) == "t";
  }
  // Any field other than MANAGER_ID is read from the emitents list, so Current("EMITENT_ID_WEB")
  // gives the current assigned emitent.
  int Current(const char* field = "MANAGER_ID") const {
    data::DataSet& list = std::string(field) == "MANAGER_ID" ? *window_->qryManagers : *window_->qryEmitents;
    return list.FieldValue(field).toInt();
  }
  // The login dialog filled and closed with its OK button (a question it asks comes next).
  static ModalScript::Step Fill(const QString& login, const QString& password) {
    // In password mode the login field is left as the dialog filled it. The step returns the
    // dialog's result after the click, which stays Rejected while the dialog refuses the input and
    // stays open.
    return [login, password](QDialog& dialog) {
      auto& edit = dynamic_cast<TfmManagerEdit&>(dialog);
      if (!edit.PasswordMode()) edit.edManagerName->setText(login);
      edit.edPassword->setText(password);
      edit.OkBtn->click();
      return dialog.result();
    };
  }

  // Declared so that modals_, window_ and dm_ are destroyed before the directory that holds the
  // ini file.
  jvr::test::TempDir dir_{"jvr-webmanagers"};
  std::unique_ptr<TdmMain> dm_;
  std::unique_ptr<TfmManager> window_;
  // Scripted steps for the modal dialogs, used in order. Read gives what was shown, a form's name
  // or a message's text.
  ModalScript modals_;
};

// message is a std::string so the cases can mix literal texts with the program's text constants.
struct CreateCase {
  const char* name;
  const char* login;
  const char* password;
  std::string message;
};

TEST_F(ManagersWindow, ATakenOrEmptyLoginAndAnEmptyPasswordAreToldInTheProgramsWordsAndNothingIsMade) {
  // The taken login typed with blanks is still found taken, yet the message quotes it as typed,
  // blanks included.
  const CreateCase cases[] = {
      {"taken", "Test manager A", "New-pass1", "Логин Test manager A уже существует"},
      {"taken, typed with blanks", "  Test manager A ", "New-pass1", "Логин   Test manager A  уже существует"},
      {"empty", "", "New-pass1", vrstrLoginIsEmpty},
      {"blanks", "   ", "New-pass1", vrstrLoginIsEmpty},
      {"empty password", "zzz-test-mgr-new", "", vrstrPasswordCannotBeEmpty},
  };
  // Made current first, so each case can check that the refused add left the current row where it
  // was.
  ASSERT_TRUE(window_->qryManagers->Locate("MANAGER_ID", {kManagerA}));
  const int managers = ManagerCount();
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty record. Its two steps fill the editor and then acknowledge
    // the refusal.
    modals_.Forget();
    modals_.steps.push_back(Fill(QString::fromUtf8(c.login), QString::fromUtf8(c.password)));
    modals_.steps.push_back(ModalScript::Answer(comunits::mrOk));
    window_->actAddManager->trigger();
    // The refusal is shown while the editor is still open, so it comes after the editor's name in
    // the record.
    EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmManagerEdit", c.message}));
    EXPECT_EQ(ManagerCount(), managers);
    EXPECT_EQ(Current(), kManagerA);
  }
  EXPECT_EQ(modals_.unexpected, 0);
}

TEST_F(ManagersWindow, ANewManagerBecomesCurrentWithHisNameDecodedAndHisPasswordStoredAsBcrypt) {
  // The editor's caption, labels, length limits and the show-password toggle are checked before it
  // is filled.
  modals_.steps.push_back([](QDialog& dialog) {
    auto& edit = dynamic_cast<TfmManagerEdit&>(dialog);
    EXPECT_EQ(edit.windowTitle().toStdString(), vrstrAddAdmin);
    EXPECT_EQ(edit.lbLogin->text().toStdString(), rstrLogin + ":");
    EXPECT_EQ(edit.lbPassword->text().toStdString(), rstrPass + ":");
    EXPECT_EQ(edit.edManagerName->maxLength(), 255);
    EXPECT_EQ(edit.edPassword->maxLength(), 20);
    EXPECT_EQ(edit.edPassword->echoMode(), QLineEdit::Password);
    edit.chkShowPassword->setChecked(true);
    EXPECT_EQ(edit.edPassword->echoMode(), QLineEdit::Normal);
    edit.chkShowPassword->setChecked(false);
    EXPECT_EQ(edit.edPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit.focusWidget(), edit.edManagerName);
    // The login is typed with blanks around it; the stored name is expected trimmed.
    return Fill(" zzz-test-mgr-Петров ", "Secret-pass1")(dialog);
  });
  window_->actAddManager->trigger();
  // Only the editor was shown: a successful add asks no question and shows no message.
  EXPECT_EQ(modals_.Read(), std::vector<std::string>{"fmManagerEdit"});
  // The new manager is current, and the list's decoded name column shows the trimmed name.
  EXPECT_EQ(window_->qryManagers->FieldValue("MANAGER_NAME_ANSI").toString().toStdString(), "zzz-test-mgr-Петров");
  EXPECT_TRUE(PasswordIs(Current(), "Secret-pass1"));
  // A different password must fail, so the check can't pass for any input.
  EXPECT_FALSE(PasswordIs(Current(), "Secret-pass2"));
  EXPECT_EQ(Assigned(Current()), "");
}

TEST_F(ManagersWindow, APasswordChangesOnlyAfterItsQuestionIsAnsweredOkAndAnEmptyOneIsRefused) {
  const int manager = Manager("zzz-test-mgr-pass");
  const std::string question = "Изменить пароль администратору: zzz-test-mgr-pass?";
  // Cancel on the question leaves the dialog open; OK then changes the password.
  modals_.steps.push_back([&](QDialog& dialog) {
    // The first OK click gets the question answered Cancel, so the editor stays visible with a
    // Rejected result. The second click gets it answered OK, which stores the password and closes
    // the editor.
    auto& edit = dynamic_cast<TfmManagerEdit&>(dialog);
    EXPECT_EQ(edit.windowTitle().toStdString(), vrstrEditPassword);
    EXPECT_EQ(edit.edManagerName->text().toStdString(), "zzz-test-mgr-pass");
    EXPECT_FALSE(edit.edManagerName->isEnabled());
    edit.edPassword->setText("Changed-pass1");
    edit.OkBtn->click();
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    edit.OkBtn->click();
    return dialog.result();
  });
  modals_.steps.push_back(ModalScript::Answer(comunits::mrCancel));
  modals_.steps.push_back(ModalScript::Answer(comunits::mrOk));
  window_->actEditPassword->trigger();
  // The question appears twice, once for each OK click.
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmManagerEdit", question, question}));
  EXPECT_TRUE(PasswordIs(manager, "Changed-pass1"));

  modals_.Forget();
  // Empty login and password. Unlike adding a manager, the empty password is refused only after
  // the question is answered OK. The error text is the change-password error, then ": ", then the
  // empty-password text.
  modals_.steps.push_back(Fill({}, {}));
  modals_.steps.push_back(ModalScript::Answer(comunits::mrOk));
  modals_.steps.push_back(ModalScript::Answer(comunits::mrOk));
  window_->actEditPassword->trigger();
  EXPECT_EQ(modals_.Read(), (std::vector<std::string>{"fmManagerEdit", question,
                                                      vrstrChangePasswordError + ": " + vrstrPasswordCannotBeEmpty}));
  // The refused change keeps the password stored above.
  EXPECT_TRUE(PasswordIs(manager, "Changed-pass1"));
  EXPECT_EQ(modals_.unexpected, 0);
}

TEST_F(ManagersWindow, DeletingAManagerAfterHisQuestionRemovesHisAssignmentsAndTheNextOneBecomesCurrent) {
  // Both managers share emitent A, so deleting the first must remove only his links.
  const int manager = Manager("zzz-test-mgr-1", {kEmitentA, kEmitentB});
  (void)Manager("zzz-test-mgr-2", {kEmitentA});
  // Manager() left the second one current, so the first is made current again.
  ASSERT_TRUE(window_->qryManagers->Locate("MANAGER_ID", {manager}));

  // Cancel on the question keeps both the manager and his assignments.
  modals_.steps.push_back(ModalScript::Answer(comunits::mrCancel));
  window_->actDeleteManager->trigger();
  EXPECT_EQ(modals_.Read(), std::vector<std::string>{"Удалить логин: zzz-test-mgr-1?"});
  EXPECT_EQ(Assigned(manager), "9801,9802");

  // The row after his (the list's order is the collation's), or the one before at the end.
  const data::DataSet& list = *window_->qryManagers;
  // Expected current row after the delete. With the deleted manager at row r, it is row r+1 when
  // that exists, otherwise r-1. The value in column 0 is taken as that row's id.
  const int row = list.CurrentRow();
  const int next = list.Value(row + 1 < list.RecordCount() ? row + 1 : row - 1, 0).toInt();
  modals_.steps.push_back(ModalScript::Answer(comunits::mrOk));
  window_->actDeleteManager->trigger();
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_manager where manager_id = :m", {{"m", std::int64_t{manager}}}),
            "0");
  EXPECT_EQ(Assigned(manager), "");
  EXPECT_EQ(Current(), next);
  EXPECT_EQ(modals_.unexpected, 0);
}

TEST_F(ManagersWindow, AManagerDeletedMeanwhileIsToldAndTheListIsReadAgain) {
  const int manager = Manager("zzz-test-mgr-gone");
  // Removed behind the window's back, so the window still lists him when the action runs.
  OwnerExecute("DELETE FROM jvr_web_manager WHERE manager_id = :m", {{"m", std::int64_t{manager}}});
  // Two answers: one for the delete question, one for the error message that follows.
  modals_.steps.push_back(ModalScript::Answer(comunits::mrOk));
  modals_.steps.push_back(ModalScript::Answer(comunits::mrOk));
  window_->actDeleteManager->trigger();
  ASSERT_EQ(modals_.Read().size(), 2U);
  EXPECT_EQ(modals_.Read()[1], "ORA-01403: manager " + std::to_string(manager) + " does not exist");
  // After the failure the list is read again and no longer holds him.
  EXPECT_FALSE(window_->qryManagers->Locate("MANAGER_ID", {manager}));
}

TEST_F(ManagersWindow, TheMarkedEmitentsAreAssignedAllOrNone) {
  const int manager = Manager("zzz-test-mgr-emitents", {kEmitentA});
  // Emitent X exists only for this test; Cleanup removes it by its id.
  OwnerExecute(
      "INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner, "
      "emitent_name) VALUES (9899, 9899, 0, 9899, 0, 'Test emitent X')");
  // choose builds a step for the chooser dialog. The step checks the dialog's texts, marks the
  // given emitents in its free list, optionally deletes X from the database after marking, and
  // then applies.
  const auto choose = [&](std::vector<int> marks, bool dropX) {
    // marks and dropX are copied into the step because it runs after choose has returned.
    return [this, marks, dropX](QDialog& dialog) {
      auto& select = dynamic_cast<TfmSelectEmForManager&>(dialog);
      EXPECT_EQ(select.windowTitle().toStdString(), vrstrAddEmitent);
      EXPECT_EQ(select.btnApply->text().toStdString(), rstrAdd);
      EXPECT_FALSE(select.qryFreeEmitents->Locate("EMITENT_ID_WEB", {kEmitentA}));  // assigned already
      for (const int emitent : marks) {
        EXPECT_TRUE(select.qryFreeEmitents->Locate("EMITENT_ID_WEB", {emitent}));
        comunits::TfrmMainJvrBaseSelect::SetMark(*select.qryFreeEmitents, 1);
      }
      // Deleted after it was marked but before Apply, so storing it must fail.
      if (dropX) OwnerExecute("DELETE FROM jvr_emitent WHERE emitent_id_web = 9899");
      select.btnApply->click();
      return dialog.result();
    };
  };
  // None marked: nothing stored.
  modals_.steps.push_back(choose({}, false));
  window_->actAddEmitent->trigger();
  // With nothing marked, the assignments stay as they were.
  EXPECT_EQ(Assigned(manager), "9801");

  // One of the marked gone meanwhile: none is assigned, and that is told.
  modals_.Forget();
  // B is still present but X is gone by the time Apply runs; B must not be stored either.
  modals_.steps.push_back(choose({kEmitentB, kEmitentX}, true));
  modals_.steps.push_back(ModalScript::Answer(comunits::mrOk));
  window_->actAddEmitent->trigger();
  ASSERT_EQ(modals_.Read().size(), 2U);
  // rfind from position 0 checks that the message starts with the add-error prefix; the database's
  // reason follows it.
  EXPECT_EQ(modals_.Read()[1].rfind("Ошибка при добавлении: ", 0), 0U) << modals_.Read()[1];
  EXPECT_EQ(Assigned(manager), "9801");

  modals_.Forget();
  modals_.steps.push_back(choose({kEmitentB}, false));
  window_->actAddEmitent->trigger();
  EXPECT_EQ(modals_.Read(), std::vector<std::string>{"fmSelectEmForManager"});
  EXPECT_EQ(Assigned(manager), "9801,9802");
  // The window's assigned list is read again and shows both emitents.
  EXPECT_EQ(window_->qryEmitents->RecordCount(), 2);
  EXPECT_EQ(modals_.unexpected, 0);
}

TEST_F(ManagersWindow, RemovingAnEmitentMakesTheNextOrAtTheEndThePreviousCurrentAndOneRemovedMeanwhileIsTold) {
  const int manager = Manager("zzz-test-mgr-remove", {kEmitentA, kEmitentB});
  // A is made current and removed with no question scripted. B, the next row, is expected to
  // become current.
  ASSERT_TRUE(window_->qryEmitents->Locate("EMITENT_ID_WEB", {kEmitentA}));
  window_->actDeleteEmitent->trigger();
  EXPECT_EQ(Assigned(manager), "9802");
  EXPECT_EQ(Current("EMITENT_ID_WEB"), kEmitentB);

  // 9801 is put back and the list read again. Removing B is then expected to make A, the previous
  // row, current.
  OwnerExecute("INSERT INTO jvr_web_manager_emitent (manager_id, emitent_id_web) VALUES (:m, 9801)",
               {{"m", std::int64_t{manager}}});
  window_->qryEmitents->Refresh();
  ASSERT_TRUE(window_->qryEmitents->Locate("EMITENT_ID_WEB", {kEmitentB}));
  window_->actDeleteEmitent->trigger();
  EXPECT_EQ(Assigned(manager), "9801");
  EXPECT_EQ(Current("EMITENT_ID_WEB"), kEmitentA);

  // All his links are removed behind the window's back while A is still current in its list.
  OwnerExecute("DELETE FROM jvr_web_manager_emitent WHERE manager_id = :m", {{"m", std::int64_t{manager}}});
  modals_.steps.push_back(ModalScript::Answer(comunits::mrOk));
  window_->actDeleteEmitent->trigger();
  ASSERT_EQ(modals_.Read().size(), 1U);
  // The error names the current emitent, 9801, and the manager.
  EXPECT_EQ(modals_.Read()[0], "ORA-01403: emitent 9801 is not assigned to manager " + std::to_string(manager));
  // The list is read again and is empty, and with no row left the remove action is disabled.
  EXPECT_EQ(window_->qryEmitents->RecordCount(), 0);
  EXPECT_FALSE(window_->actDeleteEmitent->isEnabled());
}

}  // namespace
}  // namespace jvr::webadmin::test
