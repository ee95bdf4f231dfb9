/*
 * Runs each server or connection failure once and checks that it becomes a `DbError` with the
 * expected Oracle-style number and transient flag, and that its message contains none of the
 * passwords used. The suite first makes sure a NOLOGIN role exists for the locked-account case.
 * Each case's `provoke` function either uses the prepared session or opens a new connection with
 * changed parameters through `ConnectWith`. Two further tests cover an unmapped SQLSTATE and a
 * schema name that is refused before connecting.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/db/Session.h"
#include "tests/db/DbTestSchema.h"

namespace jvr::db {
namespace {

struct ErrorCase {
  const char* name;
  int oraCode;
  bool transient;
  std::function<void(Session&)> provoke;
  // Lets googletest print a failing case by its name instead of its bytes.
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

// Opens a throwaway session with one parameter changed; any connection error propagates to the
// test's catch.
void ConnectWith(const std::function<void(ConnectParams&)>& change) {
  ConnectParams p = test::TestParams();
  // A 3-second timeout makes the unreachable-server cases fail quickly.
  p.connectTimeoutSeconds = 3;
  change(p);
  Session s(p);
  s.Connect();
}

class ErrorMappingTest : public ::testing::TestWithParam<ErrorCase> {
 protected:
  static void SetUpTestSuite() {
    // The role has a password but cannot log in, so the locked-account case gives correct
    // credentials and is still refused with 28000.
    test::RunAsSuperuser(
        "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_dbtest_locked') THEN "
        "CREATE ROLE jvr_dbtest_locked NOLOGIN PASSWORD 'locked-pass'; END IF; END $$");
  }
};

TEST_P(ErrorMappingTest, ServerErrorCarriesItsOracleNumber) {
  auto session = test::Connect();
  // Parent 1 with child 1 lets the UniqueKey case collide on id 1 and the ChildRowsExist case fail
  // on delete.
  session->Execute("TRUNCATE note, child, parent");
  session->Execute("insert into parent values (1, 'p')");
  session->Execute("insert into child values (1, 1)");
  try {
    GetParam().provoke(*session);
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.oraCode(), GetParam().oraCode) << e.what();
    EXPECT_EQ(e.transient(), GetParam().transient) << e.what();
    const std::string message = e.what();
    // Neither the planted passwords nor the real test password may appear in the error text.
    EXPECT_EQ(message.find("wrong-pass"), std::string::npos) << message;
    EXPECT_EQ(message.find("locked-pass"), std::string::npos) << message;
    EXPECT_EQ(message.find(test::TestParams().password), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorMappingTest,
    ::testing::Values(
        ErrorCase{"UniqueKey", 1, false, [](Session& s) { s.Execute("insert into parent values (1, 'x')"); }},
        ErrorCase{"NoSuchTable", 942, false, [](Session& s) { (void)s.Query("select * from no_such_table"); }},
        ErrorCase{"NotNull", 1400, false, [](Session& s) { s.Execute("insert into parent values (2, null)"); }},
        ErrorCase{"NoData", 1403, false, [](Session& s) { (void)s.Call("TEST_PACK.NO_DATA"); }},
        ErrorCase{"ParentKeyMissing", 2291, false,
                  [](Session& s) { s.Call("TEST_PACK.ADD_CHILD", Params{{"P_ID", 5}, {"P_PARENT", 9}}); }},
        ErrorCase{"ChildRowsExist", 2292, false, [](Session& s) { s.Execute("delete from parent"); }},
        ErrorCase{"NoSuchRoutine", 4043, false, [](Session& s) { (void)s.Call("NO_SUCH_PACK.NOTHING"); }},
        ErrorCase{"StatementCancelled", 1013, true,
                  [](Session& s) {
                    // A 50 ms statement timeout cancels the 5-second sleep, which maps to 1013 and
                    // counts as transient.
                    s.Execute("set statement_timeout = 50");
                    (void)s.Query("select pg_sleep(5)");
                  }},
        ErrorCase{"BadLogin", 1017, false,
                  [](Session&) { ConnectWith([](ConnectParams& p) { p.password = "wrong-pass"; }); }},
        ErrorCase{"NullPassword", 1005, false,
                  [](Session&) { ConnectWith([](ConnectParams& p) { p.password.clear(); }); }},
        ErrorCase{"LockedAccount", 28000, false,
                  [](Session&) {
                    ConnectWith([](ConnectParams& p) {
                      p.user = "jvr_dbtest_locked";
                      p.password = "locked-pass";
                    });
                  }},
        ErrorCase{"UnknownDatabase", 12154, false,
                  [](Session&) {
                    // Keeps the host and port before the '/' and swaps only the database name.
                    ConnectWith([](ConnectParams& p) { p.server = p.server.substr(0, p.server.find('/')) + "/nodb"; });
                  }},
        ErrorCase{"UnknownService", 12154, false,
                  [](Session&) { ConnectWith([](ConnectParams& p) { p.server = "no_such_service_name"; }); }},
        ErrorCase{"UnknownHost", 12545, false,
                  [](Session&) { ConnectWith([](ConnectParams& p) { p.server = "no-such-host.invalid:5432/db"; }); }},
        ErrorCase{"NothingListening", 12560, true,
                  [](Session&) { ConnectWith([](ConnectParams& p) { p.server = "127.0.0.1:9/db"; }); }}),
    [](const auto& info) { return info.param.name; });

// Division by zero has no mapped number, so its code is 0 and the message keeps the SQLSTATE and
// the server text.
TEST(ErrorMapping, UnknownStateKeepsItsSqlState) {
  auto session = test::Connect();
  try {
    (void)session->Query("select 1/0");
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.oraCode(), 0);
    EXPECT_STREQ(e.what(), "SQLSTATE 22012: division by zero");
  }
}

TEST(ErrorMapping, BadSchemaNameIsRefusedBeforeConnecting) {
  ConnectParams p = test::TestParams();
  // The semicolon makes the schema name invalid, so `Connect` throws before any connection is
  // made.
  p.schema = "x; drop table parent";
  Session s(p);
  EXPECT_THROW(s.Connect(), DbError);
  // The redacted form of the parameters must not include the password.
  EXPECT_EQ(p.Redacted().find(p.password), std::string::npos);
}

}  // namespace
}  // namespace jvr::db
