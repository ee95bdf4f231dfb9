/*
 * Checks the database rights of two logins on the YD test database: the administration login from
 * AdminParams, and the services' login whose name and password come from JVR_YD_EXCH_USER and
 * JVR_YD_EXCH_PASSWORD. A table of cases pairs a login factory with one SQL statement and says
 * whether that statement must be allowed. Each case connects anew and runs its statement inside a
 * transaction. The outcome is judged only by whether an error reports a refused permission, and
 * the transaction is rolled back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "tests/admin/yd/YDAdminTestDb.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::ydadmin::test {
namespace {

// Takes host, port, database and schema from the shared test database description and swaps in the
// exchange login. It throws when either variable is unset; unlike Env in YDAdminTestDb, an empty
// value is accepted here.
db::ConnectParams ExchangeParams() {
  const auto t = jvr::test::TestDatabase(jvr::test::Side::YD);
  const char* user = std::getenv("JVR_YD_EXCH_USER");
  const char* password = std::getenv("JVR_YD_EXCH_PASSWORD");
  if (!user || !password) throw std::runtime_error("JVR_YD_EXCH_USER is not set: run through scripts/run-tests.sh");
  return db::ConnectParams::ForHost(t.host, t.port, t.dbname, user, password, t.schema);
}

// One row of the rights table. It holds a label for failure messages and a factory called once per
// case for that case's own session. It also holds the statement and whether the login must be
// allowed to run it.
struct RightCase {
  const char* name;
  std::function<db::ConnectParams()> login;
  const char* statement;
  bool allowed;
};

// What each login may do: the administration login changes data only through its routines; the
// services' login reads and writes the exchange's tables but neither the parameters nor the
// administrator's decisions. Each statement runs in a unit of work that is rolled back.
TEST(LoginsTest, EachLoginHoldsExactlyTheRightsOfItsProgram) {
  // Negative request ids keep the routine calls off real requests, and a permitted call may then
  // report that nothing was found. The insert of request -5 and the parameter write last only
  // until the rollback below.
  const RightCase cases[] = {
      {"admin reads its client view", AdminParams, "select count(*) from v_jvr_clients", true},
      {"admin reads the request views", AdminParams, "select count(*) from v_jvr_yd_dr_request", true},
      {"admin writes a parameter", AdminParams, "select jvr_export_out_pack__set_jvr_param('YDADMIN_RIGHTS', 'x')",
       true},
      {"admin never reads the parameters' table", AdminParams, "select count(*) from jvr_exchange_params", false},
      {"admin never writes the parameters' table", AdminParams,
       "update jvr_exchange_params set param_value = 'x' where param_name = 'SMTPPass'", false},
      {"admin decides through the routine", AdminParams, "select jvr_export_out_pack__dr_request_deny(-1)", true},
      {"admin never updates a request itself", AdminParams,
       "update jvr_yd_payment_request set request_state_id = 1 where request_id = -1", false},
      {"admin never reads the clients' table", AdminParams, "select count(*) from yd_client", false},
      {"services read a client list", ExchangeParams,
       "select count(*) from jvr_export_out_pack__get_new_client_list_yd(0)", true},
      {"services read the parameters", ExchangeParams, "select jvr_export_out_pack__get_jvr_param('TypeChange')", true},
      {"services store a request", ExchangeParams,
       "insert into jvr_yd_payment_request (kind, request_id, client_id, client_type) values ('DR', -5, 1, 1)", true},
      {"services never write the parameters", ExchangeParams,
       "select jvr_export_out_pack__set_jvr_param('TypeChange', '1')", false},
      {"services never decide a request", ExchangeParams,
       "select jvr_export_out_pack__dr_request_confirm(-1, localtimestamp, localtimestamp, 0)", false},
      {"services never choose clients for the export", ExchangeParams,
       "select jvr_export_out_pack__set_export_to_web(1, 1, 0, 1)", false},
      {"admin sets the services' password", AdminParams,
       "select jvr_service_passwords.jvr_export_out_pack__set_service_password('jvr_yd_exch', 'x')", true},
      {"services never set their own password", ExchangeParams,
       "select jvr_service_passwords.jvr_export_out_pack__set_service_password('jvr_yd_exch', 'x')", false},
  };
  // Each case gets a fresh session. A refused statement aborts its transaction, so sharing one
  // session would spoil the cases after it.
  for (const auto& c : cases) {
    db::Session session(c.login());
    session.Connect();
    session.StartTransaction();
    try {
      (void)session.Execute(c.statement);
      EXPECT_TRUE(c.allowed) << c.name;
    } catch (const db::DbError& e) {
      // A refused right is SQLSTATE 42501; a permitted call may still find no request (1403).
      const bool refused =
          e.sqlState() == "42501" || std::string(e.what()).find("permission denied") != std::string::npos;
      // Any error that is not a permission refusal, such as a request not found, counts as
      // permitted. An allowed case therefore fails only on a refusal.
      EXPECT_EQ(!refused, c.allowed) << c.name << ": " << e.what();
    }
    // Runs after success and after a caught error alike. It undoes allowed writes such as
    // YDADMIN_RIGHTS and request -5, so no case leaves data for the next.
    session.Rollback();
  }
}

}  // namespace
}  // namespace jvr::ydadmin::test
