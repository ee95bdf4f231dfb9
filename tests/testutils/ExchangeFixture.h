#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "exchange/common/settings/TdmConnection.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::test {

// Points a connection at one side's test database and connects it: the one way the exchange tests
// open a database session.
void ConnectTestDatabase(settings::TdmConnection& connection, Side side);

// Site settings of the test's own (`dir`/"jvr.ini", named by JVR_SETTINGS) whose key store is the
// folder `dir`/"keys", made here; answers the key store.
std::filesystem::path UseOwnKeyStore(const TempDir& dir);

// A test folder with a sharing folder, the test's own site settings and key store, and a
// connection to one side's test database. Tests of both exchange directions build on it.
class ExchangeFixture : public ::testing::Test {
 protected:
  ExchangeFixture(std::string_view folderPrefix, Side side) : dir(folderPrefix), side_(side) {}
  void SetUp() override;
  void TearDown() override;

 public:  // the cases of a table change them
  TempDir dir;
  std::filesystem::path sharingFolder;
  std::filesystem::path keyStore;
  settings::TdmConnection connection;

 private:
  Side side_;
};

// A trigger that ends the session inserting into `table` a row for which `condition` (on NEW)
// holds, so an import loses its connection there. Lift() removes it; so does the guard's end.
class SessionEnder {
 public:
  SessionEnder(settings::TdmConnection& connection, std::string table, const std::string& condition);
  ~SessionEnder();
  SessionEnder(const SessionEnder&) = delete;
  SessionEnder& operator=(const SessionEnder&) = delete;
  void Lift();

 private:
  settings::TdmConnection& connection_;
  std::string table_;
};

}  // namespace jvr::test
