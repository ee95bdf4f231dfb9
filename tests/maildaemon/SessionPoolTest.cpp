/*
 * Checks OraSessionPool against the web side of the test database. The tests cover handing
 * sessions out and taking them back, reconnecting a session whose server process was killed, and
 * failing with null and one journal line on a bad password or schema. They also cover rolling back
 * an open transaction when a session comes back, and refusing a request beyond the pool's bound.
 * The log callback is called only from the test's own thread, so lines needs no lock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "maildaemon/OraSessionPool.h"
#include "tests/maildaemon/MailDaemonTestSupport.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::test {
namespace {

using maildaemon::OraSessionPool;

class SessionPool : public ::testing::Test {
 protected:
  std::vector<std::string> lines;

  db::ConnectParams Params() const { return TestConnectParams(Side::Web); }
  log::LogCallback Log() {
    return [this](std::string_view m, log::LogLevel) { lines.emplace_back(m); };
  }
};

// After b and then a are released, the next acquire gives b, so the first session given back is
// the first reused. A second release of a and a release of null leave the free count at 2 and log
// nothing.
TEST_F(SessionPool, GivesTwoSessionsAndReusesTheFirstReleased) {
  OraSessionPool pool(Params(), 4, Log());
  db::Session* a = pool.AcquireOraSession();
  db::Session* b = pool.AcquireOraSession();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  pool.ReleaseOraSession(b);
  pool.ReleaseOraSession(a);
  pool.ReleaseOraSession(a);  // twice: no duplicate
  pool.ReleaseOraSession(nullptr);
  EXPECT_EQ(pool.FreeCount(), 2u);
  EXPECT_EQ(pool.AcquireOraSession(), b);
  EXPECT_EQ(pool.BusyCount(), 1u);
  EXPECT_TRUE(lines.empty());
}

TEST_F(SessionPool, ASessionWhoseBackendWasTerminatedIsConnectedAgain) {
  OraSessionPool pool(Params(), 4, Log());
  db::Session* s = pool.AcquireOraSession();
  ASSERT_NE(s, nullptr);
  // The backend pid, read before release, is what later shows that a new connection was made.
  const std::string pid = s->Query("SELECT pg_backend_pid() AS pid").First("PID").AsString();
  pool.ReleaseOraSession(s);
  (void)WebSession()->Query("SELECT pg_terminate_backend(CAST(:pid AS integer))", db::Params{{"pid", pid}});
  // The pool hands back the same Session object, now on a new backend. The view query only works
  // if the schema was set again after reconnecting.
  db::Session* again = pool.AcquireOraSession();
  ASSERT_EQ(again, s);
  EXPECT_NE(again->Query("SELECT pg_backend_pid() AS pid").First("PID").AsString(), pid);
  EXPECT_EQ(again->Query("SELECT count(*) AS n FROM v_jvr_logins_for_mail").RowCount(), 1);  // the schema is set again
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Database Error. Get Database. Oracle connection lost. Trying to reconnect.",
                                      "Connecting to Oracle ... ", "Operation successfull."}));
}

// Each acquire tries again and logs once, so two failures give exactly two lines and keep no
// session. The server's message is quoted, but the password is not.
TEST_F(SessionPool, AWrongPasswordGivesNoSessionAndAMessage) {
  db::ConnectParams params = Params();
  params.password = "wrong";
  OraSessionPool pool(params, 4, Log());
  EXPECT_EQ(pool.AcquireOraSession(), nullptr);
  EXPECT_EQ(pool.AcquireOraSession(), nullptr);
  EXPECT_EQ(pool.FreeCount() + pool.BusyCount(), 0u);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("Database Error. Get Database. ")) << lines[0];
  EXPECT_NE(lines[0].find("password authentication failed"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("wrong"), std::string::npos);
}

// A schema that does not exist and a name with a semicolon are both refused. In the second case
// the server's message shows SQLSTATE 3F000.
TEST_F(SessionPool, ASchemaThatDoesNotExistIsNotUsed) {
  db::ConnectParams params = Params();
  params.schema = "no_such_schema";
  OraSessionPool pool(params, 4, Log());
  EXPECT_EQ(pool.AcquireOraSession(), nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"Database Error. Get Database. Set Current Schema Failed. "
                                             "Message=schema \"no_such_schema\" does not exist"}));
  params.schema = "bad;name";
  OraSessionPool bad(params, 4, Log());
  EXPECT_EQ(bad.AcquireOraSession(), nullptr);
  EXPECT_EQ(lines.back(),
            "Database Error. Get Database. Set Current Schema Failed. Message=SQLSTATE 3F000: invalid schema name "
            "\"bad;name\"");
}

// The temporary table exists only inside the open transaction. It is gone after release, so the
// transaction was rolled back rather than committed.
TEST_F(SessionPool, ASessionGivenBackInsideATransactionIsRolledBack) {
  OraSessionPool pool(Params(), 4, Log());
  db::Session* s = pool.AcquireOraSession();
  ASSERT_NE(s, nullptr);
  s->StartTransaction();
  s->Execute("CREATE TEMPORARY TABLE pool_probe (x integer)");
  pool.ReleaseOraSession(s);
  db::Session* again = pool.AcquireOraSession();
  ASSERT_EQ(again, s);
  EXPECT_FALSE(again->InTransaction());
  EXPECT_TRUE(again->Query("SELECT 1 FROM pg_class WHERE relname = 'pool_probe' AND relpersistence = 't'").Empty());
}

// With a bound of 2 and a 200 ms duration given, a third acquire returns null and logs that all
// sessions are busy. A session given back is handed out again.
TEST_F(SessionPool, HasABoundAndSaysWhenEverySessionIsBusy) {
  OraSessionPool pool(Params(), 2, Log(), std::chrono::milliseconds(200));
  db::Session* a = pool.AcquireOraSession();
  db::Session* b = pool.AcquireOraSession();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pool.AcquireOraSession(), nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"Database Error. Get Database. All 2 sessions are busy."}));
  pool.ReleaseOraSession(a);
  EXPECT_EQ(pool.AcquireOraSession(), a);
}

}  // namespace
}  // namespace jvr::test
