#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "admin/yd/main/TfrmMain.h"
#include "tests/admin/yd/YDAdminTestDb.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::ydadmin::test {

// The main window over the private YD database: the demo data, test clients 9101-9105 (see
// MainWindowFixture.cpp), the exchange parameters it reads put back afterwards, and modal
// dialogs answered and recorded instead of shown.
class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The window as the program makes it, connected as the administration login.
  std::unique_ptr<TfrmMain> OpenWindow();
  // The row of the list's view that shows a client; -1 when it is not shown.
  [[nodiscard]] static int RowOf(const TfrmMain& window, int clientId);
  // The test clients (9101-9199) the list's view shows, in order of id.
  [[nodiscard]] static std::vector<int> ShownTestClients(const TfrmMain& window);

  // Every modal dialog is answered by the script: `answer_` ends it unless a step of the test
  // does; modals_ holds its object name and, for a message box, its text.
  jvr::test::ModalScript script_;
  std::vector<jvr::test::ModalScript::Shown>& modals_ = script_.shown;
  int answer_ = 1;

  jvr::test::TempDir dir_{"jvr-ydmain"};
  std::unique_ptr<TdmMain> dm_;

 private:
  std::vector<std::pair<std::string, std::string>> params_;
  std::string bonusClub_;
};

}  // namespace jvr::ydadmin::test
