#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "admin/web/DmMain.h"
#include "admin/web/main/TfrmMain.h"
#include "tests/admin/web/main/ClientListFixture.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {

// The main window over the private web database and the test clients of ClientListTest, its
// settings file fresh with the test emitent chosen last; the parameters it writes put back
// afterwards, and modal dialogs answered and recorded instead of shown.
class WebMainWindowTest : public ClientListTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The window as the program makes it, connected as `login`; the regional administrator is
  // proven with his password when one is given. Its later connections (reconnection, schema
  // change) log in as login_ and managerPassword_ say then.
  std::unique_ptr<TfrmMain> OpenWindow(WebLogin login = WebLogin::Admin, const std::string& managerPassword = {});
  // The window as OpenWindow makes it, shown, with the widest e-mails of the demo data in its list.
  std::unique_ptr<TfrmMain> OpenWithTheWidestEMails();
  WebLogin login_ = WebLogin::Admin;
  std::string managerPassword_;

  jvr::test::ModalScript script_;
  int answer_ = 1;
  jvr::test::TempDir dir_{"jvr-webmain"};
  std::unique_ptr<TdmMain> dm_;

 private:
  std::vector<std::pair<std::string, std::string>> params_;
  std::optional<std::string> configHome_;
};

}  // namespace jvr::webadmin::test
