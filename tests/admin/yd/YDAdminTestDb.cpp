/*
 * Connection helpers for the YD test database. The administration login comes from environment
 * variables, and the owner login from the shared test database description. Each OwnerValue and
 * OwnerExecute call opens a session of its own. ConnectedAdmin gives each test a data module over
 * an ini file in its own temporary folder.
 */
#include "tests/admin/yd/YDAdminTestDb.h"

#include <cstdlib>
#include <stdexcept>

#include "tests/testutils/TestDatabase.h"

namespace jvr::ydadmin::test {

namespace {

// An empty value is refused just like an unset one.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set: run through scripts/run-tests.sh");
  return value;
}

}  // namespace

db::ConnectParams AdminParams() {
  const auto t = jvr::test::TestDatabase(jvr::test::Side::YD);
  return db::ConnectParams::ForHost(t.host, t.port, t.dbname, Env("JVR_YD_ADMIN_USER"), Env("JVR_YD_ADMIN_PASSWORD"),
                                    t.schema);
}

db::ConnectParams OwnerParams() {
  const auto t = jvr::test::TestDatabase(jvr::test::Side::YD);
  return db::ConnectParams::ForHost(t.host, t.port, t.dbname, t.user, t.password, t.schema);
}

std::unique_ptr<db::Session> OwnerSession() {
  auto session = std::make_unique<db::Session>(OwnerParams());
  session->Connect();
  return session;
}

std::string OwnerValue(const std::string& sql, const db::Params& params) {
  // Only the first cell of the first row is read, and any further rows or columns are ignored.
  const db::RowSet rows = OwnerSession()->Query(sql, params);
  return rows.Empty() ? std::string() : rows[0][0].AsString();
}

void OwnerExecute(const std::string& sql, const db::Params& params) { (void)OwnerSession()->Execute(sql, params); }

void ConnectedAdmin::SetUp() {
  dm_ = std::make_unique<TdmMain>(dir_ / "JVRYDAdmin.ini");
  dm_->ActiveScheme = jvr::test::TestDatabase(jvr::test::Side::YD).schema;
  dm_->Connect(AdminParams());
}

}  // namespace jvr::ydadmin::test
