#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "admin/web/DmMain.h"
#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {

// The schema of the web test database.
[[nodiscard]] std::string TestSchema();

// A data module over a fresh JVRAdmin.ini in a folder of its own, the test database's schema
// active, with the program's login windows.
class FreshDataModule : public ::testing::Test {
 protected:
  void SetUp() override;
  jvr::test::TempDir dir_{"jvr-webadmin"};
  std::unique_ptr<TdmMain> dm_;
};

// The same, connected as the administration login (jvr_user).
class ConnectedAdmin : public FreshDataModule {
 protected:
  void SetUp() override;
  // Connects again, as the main window's reconnection does: the new session reads the parameters
  // anew, those written behind the data module's back too.
  void Reconnect();
};

// Two emitents, each with its regional administrator (bcrypt passwords), made by the schema's owner
// while the object lives.
class TestManagers {
 public:
  static constexpr int kEmitentA = 9811;
  static constexpr int kEmitentB = 9812;
  static constexpr int kManagerA = 9811;
  static constexpr int kManagerB = 9812;
  static constexpr const char* kNameA = "Test manager A";
  static constexpr const char* kNameB = "Test manager B";
  static constexpr const char* kPasswordA = "Alpha-pass1";
  static constexpr const char* kPasswordB = "Bravo-pass2";

  TestManagers();
  ~TestManagers();
  TestManagers(const TestManagers&) = delete;
  TestManagers& operator=(const TestManagers&) = delete;

  // The count of wrong passwords in a row of a manager, and whether he is locked.
  [[nodiscard]] static int WrongPasswords(int manager);
  [[nodiscard]] static bool Locked(int manager);

 private:
  static void Remove();
};

}  // namespace jvr::webadmin::test
