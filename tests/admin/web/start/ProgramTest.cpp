/*
 * Runs the web admin program's entry function end to end against a temporary settings file whose
 * SCHEMES section makes the test database's schema active. SetUp replaces the main window with a
 * recorder. The recorder counts its runs, copies the data module's connection state, register flag
 * and user, and returns 7, so a test can tell whether the exit code came from that window. Each
 * test queues in script_ the answers for the modal windows it expects, then calls Run. TearDown
 * removes the recorder so it reaches no other test.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "admin/common/main/AdminProgram.h"
#include "admin/web/DmMain.h"
#include "admin/web/login/TfmNormalConnect.h"
#include "admin/web/start/WebAdminProgram.h"
#include "platform/text/IniFile.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ModalScript;

// The program entry over a settings file of the test's own whose active schema is the test
// database's, with a main window that records what it was given.
class ProgramTest : public ::testing::Test {
 protected:
  jvr::test::TempDir dir_{"jvr-webprogram"};
  std::string ini_ = (dir_ / "JVRAdmin.ini").string();
  ModalScript script_;
  int runs_ = 0;
  bool connected_ = false;
  bool registerMode_ = false;
  std::string user_;

  void SetUp() override {
    // Only the test schema is listed, with 1, so it is the one active schema.
    jvr::test::WriteFile(ini_, "[SCHEMES]\n" + TestSchema() + "=1\n");
    admincommon::SetMainWindowRunner<TdmMain>([this](TdmMain& dm) {
      ++runs_;
      connected_ = dm.Connected();
      registerMode_ = dm.RegisterMode;
      user_ = dm.ConnectedUser;
      return 7;
    });
  }
  void TearDown() override { admincommon::SetMainWindowRunner<TdmMain>({}); }

  // Puts the program name first as argv[0]; the char pointers point into args, which lives until
  // the entry function returns.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "JVRAdmin");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return WebAdminProgramMain(static_cast<int>(argv.size()), argv.data(), ini_);
  }
  static ModalScript::Step AdminLogin() {
    return [](QDialog& dialog) {
      auto& w = dynamic_cast<TfmNormalConnect&>(dialog);
      const db::ConnectParams params = LoginParams(WebLogin::Admin);
      w.edUsername->setText(QString::fromStdString(params.user));
      w.edPassword->setText(QString::fromStdString(params.password));
      w.edServer->setCurrentText(QString::fromStdString(params.server));
      w.btnConnect->click();
      return dialog.result();
    };
  }
};

TEST_F(ProgramTest, RegisterConnectsAndRunsTheMainWindowInRegisterMode) {
  script_.steps.push_back(AdminLogin());
  EXPECT_EQ(Run({"/Register"}), 7);
  EXPECT_EQ(runs_, 1);
  EXPECT_TRUE(connected_);
  EXPECT_TRUE(registerMode_);
  EXPECT_EQ(user_, "JVR_USER");
  EXPECT_EQ(QCoreApplication::applicationName(), "JVR Web Admin");
  EXPECT_EQ(script_.unexpected, 0);
}

TEST_F(ProgramTest, AGivenUpLoginEndsTheProgramWithoutAMainWindow) {
  script_.steps.push_back(ModalScript::Click("btnCancel"));
  // The /register switch sits in the second argument, which the start switches ignore, and the
  // cancelled login ends the run with 0.
  EXPECT_EQ(Run({"/other", "/register"}), 0);
  EXPECT_EQ(runs_, 0);
  EXPECT_EQ(script_.Read(), std::vector<std::string>{"fmNormalConnect"});
}

// "/scheme" shows only the schema chooser; closing it on the schema already active writes nothing.
TEST_F(ProgramTest, SchemeShowsOnlyTheChooserAndKeepsTheActiveSchema) {
  script_.steps.push_back(ModalScript::Click("btnCancel"));
  EXPECT_EQ(Run({}), 0);  // a first start writes the language section
  // After Forget, seen is checked to hold just one window, from the /SCHEME run alone.
  script_.Forget();
  // The file as the first run left it, language section included, is the baseline that the chooser
  // must leave unchanged.
  const std::string before = jvr::test::ReadFile(ini_);
  script_.steps.push_back(ModalScript::Answer(0));
  EXPECT_EQ(Run({"/SCHEME"}), 0);
  EXPECT_EQ(runs_, 0);
  ASSERT_EQ(script_.seen.size(), 1u);
  EXPECT_NE(script_.seen.front(), "fmNormalConnect");
  EXPECT_EQ(jvr::test::ReadFile(ini_), before);
}

}  // namespace
}  // namespace jvr::webadmin::test
