#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/admin/web/WebAdminTestDb.h"

namespace jvr::data {
class DataSet;
}  // namespace jvr::data

namespace jvr::webadmin::test {

// An emitent of its own (9791) with five clients: 979101 a firm and 979102 a private person of the
// processing centre, 979103 a firm and 979104 a private person of the loyalty module, 979105 a firm
// with a bonus card; two more emitents with a client each (9792: 979201, 9793: 979301), and the
// regional administrator 979101 ("Test-2026") of 9791 and 9792. Removed again after each test.
class ClientListTest : public ::testing::Test {
 protected:
  static constexpr int kEmitent = 9791;
  static constexpr int kManager = 979101;
  void SetUp() override;
  void TearDown() override;

  // The ids of the test clients (979101-979399) the list's view shows, in view order.
  [[nodiscard]] static std::vector<int> ShownClients(const data::DataSet& clients);
  // The test clients' list as the main window reads it, opened as `login`.
  std::unique_ptr<data::DataSet> OpenClientList(WebLogin login = WebLogin::Admin);

  std::unique_ptr<db::Session> session_;
};

void InsertTestClients();
void DeleteTestClients();

}  // namespace jvr::webadmin::test
