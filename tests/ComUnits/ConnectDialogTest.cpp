/*
 * Drives the login dialog against a live test database. The fixture fills the dialog's caption,
 * server list, server and user, and hooks OnConnect so each attempt records whether it was a retry
 * and opens a real session. Tests run the dialog's modal window through a ModalScript whose steps
 * type a password and press the connect button. A step that expects a failure first queues a
 * Message step in front, so the error box opened during the failed attempt is read and answered.
 * The last test covers PgServiceNames, which lists section names from the service files the
 * environment points to.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ComUnits/forms/ConnectDialog.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

// The plain login window over the private web database.
class ConnectDialogTest : public ::testing::Test {
 protected:
  DatabaseTarget target = TestDatabase(Side::Web);
  comunits::LoginDialog dialog;
  ModalScript script;
  std::unique_ptr<db::Session> session;
  std::vector<std::string> messages;
  std::vector<bool> retryFlags;

  void SetUp() override {
    dialog.Caption = "Соединение по схеме \"JVR\"";
    dialog.ServerList = {"jvrweb", "jvryd"};
    dialog.Params.server = ServerOf(target);
    dialog.Params.user = target.user;
    // session is assigned only after Connect returns, so an attempt that throws leaves it empty;
    // the three-failure test relies on that.
    dialog.OnConnect = [this](const db::ConnectParams& p, bool retry) {
      retryFlags.push_back(retry);
      auto s = std::make_unique<db::Session>(p);
      s->Connect();
      session = std::move(s);
    };
  }

  // The step returns -1 while the window is still open after the click, and the dialog's result
  // once it has closed.
  ModalScript::Step Login(const std::string& password) {
    return [password](QDialog& d) {
      d.findChild<QLineEdit*>("edPassword")->setText(QString::fromStdString(password));
      ModalScript::Click("btnConnect")(d);
      return d.isVisible() ? -1 : d.result();
    };
  }
  // Each message box the script meets is recorded and answered with 1.
  ModalScript::Step Message() {
    return [this](QDialog& d) {
      messages.push_back(ModalScript::MessageText(d).toStdString());
      return 1;
    };
  }
};

TEST_F(ConnectDialogTest, TheWindowShowsTheDialogsCaptionServersAndUser) {
  auto window = dialog.MakeWindow();
  auto* w = static_cast<comunits::TfmPlainConnect*>(window.get());
  EXPECT_EQ(w->windowTitle().toStdString(), "Соединение по схеме \"JVR\"");
  EXPECT_EQ(w->edServer->count(), 2);
  EXPECT_EQ(w->edServer->currentText().toStdString(), ServerOf(target));
  EXPECT_EQ(w->edUsername->text().toStdString(), target.user);
  // A fresh window allows three attempts and starts with no retry flagged.
  EXPECT_EQ(w->Retries, 3);
  EXPECT_FALSE(w->RetryFlag);
  EXPECT_EQ(w->lbUsername->text().toStdString(), "Имя");
}

// A window class of the dialog's own comes before a registered one of that name; a class neither
// knows is a fault of the program.
TEST_F(ConnectDialogTest, TheDialogsOwnWindowClassComesBeforeTheRegisteredOne) {
  // made counts factory calls. It must still be 1 after the unknown-class attempt, so a failed
  // lookup calls no factory.
  int made = 0;
  dialog.Windows["TfmPlainConnect"] = [&made](QWidget* parent) {
    ++made;
    auto window = std::make_unique<comunits::TfmPlainConnect>(parent);
    window->setObjectName("fmOwnConnect");
    return window;
  };
  EXPECT_EQ(dialog.MakeWindow()->objectName().toStdString(), "fmOwnConnect");
  EXPECT_EQ(made, 1);
  dialog.Windows.clear();
  EXPECT_EQ(dialog.MakeWindow()->objectName().toStdString(), "fmPlainConnect");
  dialog.DialogClass = "TfmNoSuchConnect";
  try {
    (void)dialog.MakeWindow();
    ADD_FAILURE() << "made a window of an unknown class";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No login window class \"TfmNoSuchConnect\"");
  }
  EXPECT_EQ(made, 1);
}

TEST_F(ConnectDialogTest, ARightPasswordConnectsAndTheRetryFlagFollowsAFailure) {
  // The outer step runs inside the dialog's modal loop. Pushing Message to the front before the
  // wrong login makes it the step that handles the error box opened by that click. The first
  // OnConnect call is not a retry; the second, after the failure, is.
  script.steps = {[this](QDialog& d) {
    script.steps.push_front(Message());
    Login("wrong")(d);
    return Login(target.password)(d);
  }};
  EXPECT_TRUE(dialog.Execute());
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->Connected());
  EXPECT_EQ(retryFlags, (std::vector<bool>{false, true}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("ORA-01017: ", 0), 0u) << messages[0];
}

TEST_F(ConnectDialogTest, ThreeFailuresCloseTheWindowWithCancel) {
  script.steps = {[this](QDialog& d) {
    // After the third failure the window closes by itself and the step returns its result, so
    // Execute reports false and no session was ever stored.
    for (int i = 0; i < 3; ++i) {
      script.steps.push_front(Message());
      Login("wrong")(d);
    }
    return d.result();
  }};
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_FALSE(session);
}

TEST_F(ConnectDialogTest, TheErrorHookReplacesTheTextButKeepsTheNumberAndAVetoTriesNothing) {
  // The hook gets the error number and may rewrite the text, but the message still starts with the
  // server's error code, so 1017 yields that code followed by "Неверный пароль (1017)".
  dialog.OnError = [](int code, std::string& text) { text = "Неверный пароль (" + std::to_string(code) + ")"; };
  script.steps = {[this](QDialog& d) {
    script.steps.push_front(Message());
    Login("wrong")(d);
    return 0;
  }};
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(messages, std::vector<std::string>{"ORA-01017: Неверный пароль (1017)"});

  // A BeforeConnect that returns false stops Connect before OnConnect runs, so retryFlags keeps
  // only the entry from the wrong login above.
  dialog.BeforeConnect = [](comunits::LoginDialog&) { return false; };
  EXPECT_FALSE(dialog.Connect(false));
  EXPECT_EQ(retryFlags.size(), 1u);
}

TEST(PgServiceNames, ReadsTheSectionsOfTheServiceFiles) {
  TempDir dir{"jvr-pgsvc"};
  // jvrweb appears in both files and comes back once; the names are returned sorted.
  WriteFile(dir / "user.conf", "[jvrweb]\nhost=localhost\n[jvryd]\nhost=localhost\n");
  WriteFile(dir / "pg_service.conf", "[jvrweb]\nhost=x\n[central]\nhost=y\n");
  ::setenv("PGSERVICEFILE", (dir / "user.conf").c_str(), 1);
  ::setenv("PGSYSCONFDIR", dir.path().c_str(), 1);
  EXPECT_EQ(comunits::PgServiceNames(), (std::vector<std::string>{"central", "jvrweb", "jvryd"}));
}

}  // namespace
}  // namespace jvr::test
