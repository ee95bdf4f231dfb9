/*
 * Drives the plain and regional login dialogs that ConnectToDB shows, through ModalScript. Each
 * pushed step gets the modal dialog, fills its edits, clicks its buttons and returns
 * dialog.result(). Message boxes are answered with OK, and script_.Read() gives the dialog names
 * and message texts in the order they appeared. NormalLoginTest works over a fresh settings file.
 * RegionLoginTest also writes separate_manage=1 and the managers' server, so the regional dialog
 * appears. Its tests cover the connection, the choice of manager, counting wrong passwords, the
 * saved password and the setup panel.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "admin/common/config/IniSecret.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/login/TfmNormalConnect.h"
#include "admin/web/login/TfmRegionConnect.h"
#include "platform/text/IniFile.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/testutils/ButtonRowCheck.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;

using jvr::comunits::Q;

// Message boxes are read and closed with OK.
void AnswerBoxes(ModalScript& script) { script.otherwise = ModalScript::Answer(comunits::mrOk); }

// The plain login over a fresh settings file.
class NormalLoginTest : public FreshDataModule {
 protected:
  ModalScript script_;
  void SetUp() override {
    FreshDataModule::SetUp();
    // Comes after the base set-up, so every test starts with message boxes answered OK.
    AnswerBoxes(script_);
  }
  // A step that types the login and clicks "Соединить" as often as told, then answers the result.
  static ModalScript::Step Login(db::ConnectParams params, int clicks = 1) {
    // Returns the dialog's result, so the script knows whether the login was accepted or
    // cancelled.
    return [params, clicks](QDialog& dialog) {
      auto& w = dynamic_cast<TfmNormalConnect&>(dialog);
      w.edUsername->setText(Q(params.user));
      w.edPassword->setText(Q(params.password));
      w.edServer->setCurrentText(Q(params.server));
      // Stops clicking once the dialog hides, so extra clicks after a close are never sent.
      for (int i = 0; i < clicks && w.isVisible(); ++i) w.btnConnect->click();
      return dialog.result();
    };
  }
};

TEST_F(NormalLoginTest, TheAdministratorConnectsThroughThePlainLogin) {
  script_.steps.push_back([](QDialog& dialog) {
    auto& w = dynamic_cast<TfmNormalConnect&>(dialog);
    // The defaults below come from the fresh settings file; the password edit must start empty.
    EXPECT_EQ(w.windowTitle(), Q("Соединение по схеме \"" + TestSchema() + "\""));
    EXPECT_EQ(w.edUsername->text(), "jvr_user");
    EXPECT_EQ(w.edServer->currentText(), "kelmarix");
    EXPECT_EQ(w.lbUsername->text(), "Логин");
    EXPECT_EQ(w.lbPassword->text(), "Пароль");
    EXPECT_EQ(w.lbServer->text(), "Сервер");
    EXPECT_EQ(w.btnConnect->text(), "Соединить");
    EXPECT_EQ(w.btnCancel->text(), "Отмена");
    EXPECT_EQ(jvr::test::DialogButtonFaults(*w.btnConnect, comunits::ButtonRow::kApplyGlyph), "");
    EXPECT_TRUE(w.edPassword->text().isEmpty());
    return Login(LoginParams(WebLogin::Admin))(dialog);
  });
  EXPECT_TRUE(dm_->ConnectToDB());
  // The user as typed comes back upper-cased in ConnectedUser.
  EXPECT_EQ(dm_->ConnectedUser, "JVR_USER");
  EXPECT_EQ(dm_->ActiveScheme, TestSchema());
  EXPECT_EQ(script_.unexpected, 0);
  // Only the dialog itself appears; no message box is shown on success.
  EXPECT_EQ(script_.Read(), std::vector<std::string>{"fmNormalConnect"});
}

// The regional administrators' login is refused here in any letter case and with blanks around it,
// before the server is asked and without counting an attempt.
TEST_F(NormalLoginTest, TheRegionalAdministratorsLoginIsRefusedWithoutCountingAnAttempt) {
  for (const char* user : {"wge_sfehxqn", "WGE_SFEHXQN", " Wge_Sfehxqn "}) {
    // Forget clears what earlier iterations recorded, so Read covers only this spelling.
    script_.Forget();
    // Starts at -1, so the check fails if the step never runs.
    int retries = -1;
    script_.steps.push_back([&](QDialog& dialog) {
      auto& w = dynamic_cast<TfmNormalConnect&>(dialog);
      db::ConnectParams params = LoginParams(WebLogin::Manager);
      params.user = user;
      (void)Login(params)(dialog);
      retries = w.Retries;
      return dialog.result();
    });
    EXPECT_FALSE(dm_->ConnectToDB()) << user;
    EXPECT_EQ(retries, 3) << user;
    EXPECT_FALSE(dm_->Connected()) << user;
    EXPECT_EQ(script_.Read(), (std::vector<std::string>{"fmNormalConnect", vrstrJVRMagagerEnterError})) << user;
  }
  // Checks only part of the refusal text, the part that names the regional mode.
  EXPECT_NE(vrstrJVRMagagerEnterError.find("режиме \"Региональных администраторов\".\n\rДля входа"), std::string::npos);
}

TEST_F(NormalLoginTest, ThreeFailedConnectionsCloseTheLoginAsCancelled) {
  db::ConnectParams params = LoginParams(WebLogin::Admin);
  params.password = "wrong-password";
  // Five clicks are allowed, but the dialog closes after the third failure, so exactly three
  // messages are expected.
  script_.steps.push_back(Login(params, 5));
  EXPECT_FALSE(dm_->ConnectToDB());
  EXPECT_FALSE(dm_->Connected());
  EXPECT_EQ(script_.Read(), (std::vector<std::string>{"fmNormalConnect", "Неверный пароль/логин",
                                                      "Неверный пароль/логин", "Неверный пароль/логин"}));
}

struct NormalFailureCase {
  const char* name;
  std::function<void(db::ConnectParams&)> change;
  std::string shown;
};

TEST_F(NormalLoginTest, AFailedConnectionIsShownInTheProgramsWords) {
  const NormalFailureCase cases[] = {
      {"no password", [](db::ConnectParams& p) { p.password.clear(); }, "Не введен пароль"},
      {"refused port", [](db::ConnectParams& p) { p.server = "127.0.0.1:1/jvr_web"; },
       "Соединение по сети не установлено"},
      {"schema owner", [](db::ConnectParams& p) { p.user = " " + TestSchema() + " "; },
       "Подключение под владельцем схемы данных запрещено!"},
  };
  for (const auto& c : cases) {
    // Clears the record before each case, so each Read holds one dialog and one message.
    script_.Forget();
    db::ConnectParams params = LoginParams(WebLogin::Admin);
    c.change(params);
    script_.steps.push_back(Login(params));
    EXPECT_FALSE(dm_->ConnectToDB()) << c.name;
    EXPECT_EQ(script_.Read(), (std::vector<std::string>{"fmNormalConnect", c.shown})) << c.name;
  }
}

// The regional login over a fresh settings file with separate_manage=1 and two test managers.
class RegionLoginTest : public FreshDataModule {
 protected:
  TestManagers managers_;
  ModalScript script_;
  std::string password_ = LoginParams(WebLogin::Manager).password;
  std::string server_ = LoginParams(WebLogin::Manager).server;

  void SetUp() override {
    FreshDataModule::SetUp();
    // Written before ConnectToDB, so the regional dialog is the one shown.
    dm_->Ini().WriteInteger("CONNECTION", "separate_manage", 1);
    dm_->SetServerName(server_);
    AnswerBoxes(script_);
  }
  static TfmRegionConnect& Window(QDialog& dialog) { return dynamic_cast<TfmRegionConnect&>(dialog); }
  // Connects under the managers' login with the typed password.
  void Connect(TfmRegionConnect& w) const {
    w.edPassword->setText(Q(password_));
    w.btnConnect->click();
  }
  static void Choose(TfmRegionConnect& w, int manager) {
    // Managers are found by their id stored as item data, not by row position.
    w.dblcbManager->setCurrentIndex(w.dblcbManager->findData(manager));
  }
  static void Enter(TfmRegionConnect& w, const std::string& password) {
    w.edManagerPass->setText(Q(password));
    w.btnEnter->click();
  }
  // Runs the login with `body` as what the person does; true when the program is connected.
  bool Run(std::function<void(TfmRegionConnect&)> body) {
    // The body acts on the regional window; Run returns ConnectToDB's answer, which is false
    // whenever the body cancels.
    script_.steps.push_back([body](QDialog& dialog) {
      body(Window(dialog));
      return dialog.result();
    });
    return dm_->ConnectToDB();
  }
};

TEST_F(RegionLoginTest, AManagerSignsInAfterAWrongPasswordThatIsCountedAndChangesNothing) {
  int wrongAfterFirst = -1;
  const bool connected = Run([&](TfmRegionConnect& w) {
    EXPECT_EQ(w.statConnect->currentMessage(), "Нет соединения");
    EXPECT_FALSE(w.pnlConnect->isVisible());
    EXPECT_EQ(w.edUsername->text(), "wge_sfehxqn");
    EXPECT_FALSE(w.edUsername->isEnabled());
    EXPECT_EQ(w.lblManagerName->text(), "Администратор");
    EXPECT_EQ(w.lblManagerPass->text(), "Пароль:");
    EXPECT_EQ(w.btnEnter->text(), "Войти");
    EXPECT_EQ(w.btnSetConnect->text(), "Настроить соединение");
    EXPECT_EQ(w.chkConnect->text(), "Автоматическое соединение");
    EXPECT_EQ(w.btnSavePass->text(), "Сохранить пароль");
    Connect(w);
    EXPECT_EQ(w.statConnect->currentMessage(), "Соединение успешно");
    Choose(w, TestManagers::kManagerA);
    Enter(w, "not-his-password");
    EXPECT_TRUE(w.isVisible());
    // Read between the two attempts: the wrong password has already raised the count to 1.
    wrongAfterFirst = TestManagers::WrongPasswords(TestManagers::kManagerA);
    // A refused password leaves no current manager and saves no last manager.
    EXPECT_EQ(dm_->CurrentManagerId, -1);
    EXPECT_EQ(dm_->GetLastManagerId(), -1);
    Enter(w, TestManagers::kPasswordA);
  });
  EXPECT_TRUE(connected);
  EXPECT_EQ(wrongAfterFirst, 1);
  // The accepted password brings the count back to 0.
  EXPECT_EQ(TestManagers::WrongPasswords(TestManagers::kManagerA), 0);
  EXPECT_EQ(dm_->ConnectedUser, "WGE_SFEHXQN");
  EXPECT_EQ(dm_->CurrentManagerId, TestManagers::kManagerA);
  // A fresh TdmMain over the same file reads the last manager, so it was written to the ini.
  EXPECT_EQ(TdmMain(dir_ / "JVRAdmin.ini").GetLastManagerId(), TestManagers::kManagerA);
  EXPECT_EQ(script_.Read(), (std::vector<std::string>{"fmRegionConnect", "Неправильный пароль"}));
}

TEST_F(RegionLoginTest, ALockedManagerIsToldSoAndNotLetIn) {
  // Locks manager B by sending a wrong password through the owner's session as many times as the
  // database allows.
  OwnerExecute(
      "select jvr_utils__authentication_manager(:id, 'wrong') "
      "from generate_series(1, jvr_utils__manager_max_wrong_passwords())",
      {{"id", std::int64_t{TestManagers::kManagerB}}});
  ASSERT_TRUE(TestManagers::Locked(TestManagers::kManagerB));
  EXPECT_FALSE(Run([&](TfmRegionConnect& w) {
    Connect(w);
    Choose(w, TestManagers::kManagerB);
    Enter(w, TestManagers::kPasswordB);
  }));
  EXPECT_EQ(dm_->CurrentManagerId, -1);
  EXPECT_EQ(script_.Read(), (std::vector<std::string>{"fmRegionConnect", "Пользователь заблокирован"}));
}

TEST_F(RegionLoginTest, EnterWithoutAConnectionSaysSo) {
  // Enter is pressed before any connection, which brings only a message, not a login.
  EXPECT_FALSE(Run([&](TfmRegionConnect& w) { Enter(w, TestManagers::kPasswordA); }));
  EXPECT_EQ(script_.Read(), (std::vector<std::string>{"fmRegionConnect", "Нет соединения с базой"}));
}

// The automatic connection uses the saved password at once; the last manager is proposed, or the
// first of the list when he is gone.
TEST_F(RegionLoginTest, TheAutomaticConnectionUsesTheSavedPasswordAndProposesTheLastManager) {
  dm_->SetSavedPassword(password_);
  dm_->SetAutoConnect(true);
  const std::string first =
      OwnerValue("select manager_id from jvr_web_manager order by manager_name, manager_id limit 1");
  struct LastCase {
    int last;
    int proposed;
  };
  for (const LastCase c :
       {LastCase{TestManagers::kManagerB, TestManagers::kManagerB}, LastCase{-77, std::stoi(first)}}) {
    dm_->SetLastManagerId(c.last);
    EXPECT_FALSE(Run([&](TfmRegionConnect& w) {
      EXPECT_EQ(w.statConnect->currentMessage(), "Соединение успешно");
      EXPECT_TRUE(w.chkConnect->isChecked());
      EXPECT_EQ(w.edPassword->text(), "***");
      EXPECT_FALSE(w.btnSavePass->isEnabled());
      EXPECT_EQ(w.dblcbManager->currentData().toInt(), c.proposed) << c.last;
      w.btnCancel->click();
    }));
  }
}

// The three asterisks shown for a saved password are never sent: "Соединить" with them unchanged
// connects with the saved password.
TEST_F(RegionLoginTest, TheMarkerOfTheSavedPasswordIsNeverSent) {
  dm_->SetSavedPassword(password_);
  dm_->SetAutoConnect(true);
  // Starting on a refused port makes the automatic attempt fail, so the dialog stays open with the
  // marker shown.
  dm_->SetServerName("127.0.0.1:1/jvr_web");  // the automatic connection fails
  EXPECT_TRUE(Run([&](TfmRegionConnect& w) {
    EXPECT_EQ(w.statConnect->currentMessage(), "Соединение по сети не установлено");
    EXPECT_EQ(w.edPassword->text(), "***");
    // Only the server is changed; the marker in the password edit is left as it was before
    // clicking.
    w.edServer->setCurrentText(Q(server_));
    w.btnConnect->click();
    EXPECT_EQ(w.statConnect->currentMessage(), "Соединение успешно");
    Choose(w, TestManagers::kManagerA);
    Enter(w, TestManagers::kPasswordA);
  }));
}

// "Сохранить пароль" is offered only after a connection with a typed password, stores that
// password, and any change of the password edit withdraws it.
TEST_F(RegionLoginTest, ThePasswordIsSavedOnlyAfterASuccessfulConnection) {
  EXPECT_FALSE(Run([&](TfmRegionConnect& w) {
    EXPECT_FALSE(w.btnSavePass->isEnabled());
    // A failed connection does not enable saving.
    w.edPassword->setText("wrong-password");
    w.btnConnect->click();
    EXPECT_EQ(w.statConnect->currentMessage(), "Неверный пароль/логин");
    EXPECT_FALSE(w.btnSavePass->isEnabled());
    Connect(w);
    EXPECT_TRUE(w.btnSavePass->isEnabled());
    // Saving disables the button again until the next successful connection.
    w.btnSavePass->click();
    EXPECT_FALSE(w.btnSavePass->isEnabled());
    Connect(w);
    EXPECT_TRUE(w.btnSavePass->isEnabled());
    // Typing a single key into the edit withdraws the offer.
    QTest::keyClick(w.edPassword, Qt::Key_A);
    EXPECT_FALSE(w.btnSavePass->isEnabled());
    // Turns the automatic connection on before cancelling, so the setting is saved without a
    // login.
    w.chkConnect->click();
    w.btnCancel->click();
  }));
  TdmMain again(dir_ / "JVRAdmin.ini");
  EXPECT_EQ(again.GetSavedPassword(), password_);
  EXPECT_TRUE(again.GetAutoConnect());
  // The saved password must not appear in plain form under CONNECTION/password.
  EXPECT_EQ(again.Ini().ReadString("CONNECTION", "password", "").find(password_), std::string::npos);
}

// A manager's name stored with "\u" escapes is shown decoded in the manager choice.
TEST_F(RegionLoginTest, TheManagerChoiceShowsNamesDecoded) {
  OwnerExecute(
      "insert into jvr_web_manager (manager_id, manager_name, password_hash) values "
      "(9813, '\\u041C\\u0435\\u043D\\u0435\\u0434\\u0436\\u0435\\u0440 \\u20AC', "
      "jvr_utils__manager_password_hash('x'))");
  QString shown;
  EXPECT_FALSE(Run([&](TfmRegionConnect& w) {
    Connect(w);
    shown = w.dblcbManager->itemText(w.dblcbManager->findData(9813));
    w.btnCancel->click();
  }));
  // Removed right after the dialog, before the result is checked.
  OwnerExecute("delete from jvr_web_manager where manager_id = 9813");
  EXPECT_EQ(shown.toStdString(), "Менеджер €");
}

// A password that the settings file's stored form cannot hold whole (Windows-1251 lacks a
// character) is refused in the program's words, and nothing is written.
TEST_F(RegionLoginTest, APasswordTheSettingsFileCannotHoldWholeIsRefused) {
  // The euro sign passes, since it fits the settings file's stored form; the refusal lists each
  // character that does not fit.
  EXPECT_EQ(SecretRefusal("Пароль-1 €"), "");
  EXPECT_EQ(SecretRefusal("Grüße-😀"), "Пароль содержит недопустимые символы: üß😀");
  const std::string before = jvr::test::ReadFile(dir_ / "JVRAdmin.ini");
  EXPECT_THROW(dm_->SetSavedPassword("Grüße"), admincommon::UnstorableSecret);
  // The file is compared byte for byte with its earlier state, so the refused password wrote
  // nothing at all.
  EXPECT_EQ(jvr::test::ReadFile(dir_ / "JVRAdmin.ini"), before);
  EXPECT_FALSE(dm_->HasSavedPassword());
}

TEST_F(RegionLoginTest, ThreeFailedConnectionsCloseTheLoginAsCancelled) {
  EXPECT_FALSE(Run([&](TfmRegionConnect& w) {
    w.edPassword->setText("wrong-password");
    for (int i = 0; i < 5 && w.isVisible(); ++i) w.btnConnect->click();
    // The regional dialog counts down: after three failures none are left and it closes.
    EXPECT_EQ(w.Retries, 0);
  }));
  EXPECT_FALSE(dm_->Connected());
}

struct SetupCase {
  int show;
  bool visible;
};

TEST_F(RegionLoginTest, TheConnectionSetupButtonFollowsTheSettingAndTogglesThePanel) {
  for (const SetupCase c : {SetupCase{1, true}, SetupCase{0, false}}) {
    dm_->Ini().WriteInteger("CONNECTION", "show_connect_setup", c.show);
    EXPECT_FALSE(Run([&](TfmRegionConnect& w) {
      EXPECT_EQ(w.btnSetConnect->isVisible(), c.visible);
      EXPECT_FALSE(w.pnlConnect->isVisible());
      // "Соединить" as in the plain login: the apply glyph.
      EXPECT_EQ(jvr::test::DialogButtonFaults(*w.btnConnect, comunits::ButtonRow::kApplyGlyph), "");
      // Opening the panel makes the window grow; closing it makes the window smaller than it was
      // while open.
      w.ToggleConnectPanel();
      EXPECT_TRUE(w.pnlConnect->isVisible());
      const int open = w.height();
      w.ToggleConnectPanel();
      EXPECT_FALSE(w.pnlConnect->isVisible());
      EXPECT_LT(w.height(), open);
      w.btnCancel->click();
    }));
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
