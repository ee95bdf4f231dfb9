#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "admin/yd/DmMain.h"
#include "platform/db/Session.h"
#include "tests/testutils/TempDir.h"

namespace jvr::ydadmin::test {

// The YD test database as the administration login (jvr_yd_user) and as the schema's owner.
[[nodiscard]] db::ConnectParams AdminParams();
[[nodiscard]] db::ConnectParams OwnerParams();
[[nodiscard]] std::unique_ptr<db::Session> OwnerSession();
// The first column of the first row of a query run by the owner, as text ("" for NULL or no row).
[[nodiscard]] std::string OwnerValue(const std::string& sql, const db::Params& params = {});
void OwnerExecute(const std::string& sql, const db::Params& params = {});

// A data module over a fresh JVRYDAdmin.ini, connected as the administration login.
class ConnectedAdmin : public ::testing::Test {
 protected:
  void SetUp() override;
  jvr::test::TempDir dir_{"jvr-ydadmin"};
  std::unique_ptr<TdmMain> dm_;
};

}  // namespace jvr::ydadmin::test
