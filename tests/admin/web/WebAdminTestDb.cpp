/*
 * Connection helpers for the web test database. Each OwnerSession call opens and connects a new
 * session; OwnerValue and OwnerExecute each use one such session for a single statement and then
 * drop it.
 */
#include "tests/admin/web/WebAdminTestDb.h"

namespace jvr::webadmin::test {

db::ConnectParams LoginParams(WebLogin login) { return jvr::test::TestConnectParams(login); }

db::ConnectParams OwnerParams() { return jvr::test::TestConnectParams(jvr::test::Side::Web); }

std::unique_ptr<db::Session> OwnerSession() {
  auto session = std::make_unique<db::Session>(OwnerParams());
  session->Connect();
  return session;
}

std::string OwnerValue(const std::string& sql, const db::Params& params) {
  const db::RowSet rows = OwnerSession()->Query(sql, params);
  // rows[0][0] is read only when there is a row.
  return rows.Empty() ? std::string() : rows[0][0].AsString();
}

void OwnerExecute(const std::string& sql, const db::Params& params) { (void)OwnerSession()->Execute(sql, params); }

}  // namespace jvr::webadmin::test
