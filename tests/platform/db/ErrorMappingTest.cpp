/*
 * Checks how database failures surface as DbError. Each provoked failure must carry the expected
 * Oracle-style number and transient flag, and its text must hold no password and no LOCATION part.
 * Every case runs on a server speaking English and again on one whose default messages are German.
 * The German runs switch the whole server's lc_messages through ALTER SYSTEM and a reload, with
 * GermanServer setting it back when destroyed, and also switch the process locale. The remaining
 * tests cover an unmapped SQLSTATE, English messages for a session on a German server, and a bad
 * schema name.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>

#include "platform/db/Session.h"
#include "tests/platform/db/DbTestSchema.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::db {
namespace {

// oraCode and transient are what the thrown DbError must report. provoke either works on the
// prepared session or ignores it and opens a connection of its own.
struct ErrorCase {
  const char* name;
  int oraCode;
  bool transient;
  std::function<void(Session&)> provoke;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

// Opens a throwaway connection with the test parameters altered by change and lets any DbError
// from Connect pass to the caller. The 3-second connect timeout keeps the unreachable-host cases
// short.
void ConnectWith(const std::function<void(ConnectParams&)>& change) {
  ConnectParams p = test::TestParams();
  p.connectTimeoutSeconds = 3;
  change(p);
  Session s(p);
  s.Connect();
}

// The language the whole server speaks (what a new server process starts with).
std::string ServerLanguage() {
  auto session = test::Connect();
  // reset_val is the value a new server process starts with, not this session's current
  // lc_messages, which the session may have changed for itself.
  return session->Query("select reset_val from pg_settings where name = 'lc_messages'").First("RESET_VAL").AsString();
}

void SetServerLanguage(const std::string& locale) {
  // An empty locale resets the server to its default. pg_reload_conf makes the new setting reach
  // new sessions without a restart.
  test::RunAsSuperuser(locale.empty() ? "ALTER SYSTEM RESET lc_messages"
                                      : "ALTER SYSTEM SET lc_messages = '" + locale + "'");
  test::RunAsSuperuser("SELECT pg_reload_conf()");
  // After a reset the loop waits for reset_val to read C.
  const std::string expected = locale.empty() ? "C" : locale;
  // Polls up to 100 times at 50 ms, about 5 seconds, because the reload is not applied at once. It
  // does not fail on timeout; callers check ServerLanguage themselves afterwards.
  for (int i = 0; i < 100 && ServerLanguage() != expected; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// The server speaks German while this lives.
class GermanServer {
 public:
  GermanServer() { SetServerLanguage("de_DE.UTF-8"); }
  // A destructor must not throw, so a failed reset is recorded as a non-fatal test failure
  // instead.
  ~GermanServer() {
    try {
      SetServerLanguage("");
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the server's language was not set back: " << e.what();
    }
  }
  GermanServer(const GermanServer&) = delete;
  GermanServer& operator=(const GermanServer&) = delete;
};

enum class Language { English, German };

// With German: the server's messages German (as at a German site, for every new connection) and
// this process's locale German (libpq's own messages), until the test ends.
class ErrorMappingTest : public ::testing::TestWithParam<std::tuple<Language, ErrorCase>> {
 protected:
  // Runs once per suite and makes the role only when it is missing, so reruns on the same cluster
  // succeed. LockedAccount logs in as this NOLOGIN role with its real password, so the refusal
  // comes from the role and not from a wrong password.
  static void SetUpTestSuite() {
    test::RunAsSuperuser(
        "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_dbtest_locked') THEN "
        "CREATE ROLE jvr_dbtest_locked NOLOGIN PASSWORD 'locked-pass'; END IF; END $$");
  }

  void SetUp() override {
    // English runs change nothing and leave server_ empty.
    german_ = std::get<Language>(GetParam()) == Language::German;
    if (!german_) return;
    server_ = std::make_unique<GermanServer>();
    // If this assertion stops the test, TearDown still runs and resets the GermanServer already
    // made.
    ASSERT_EQ(ServerLanguage(), "de_DE.UTF-8");
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 is not installed";
  }

  void TearDown() override {
    // Restores the server's language first (a no-op for English runs, where server_ is null), then
    // puts the process locale back to C.
    server_.reset();
    std::setlocale(LC_ALL, "C");
  }

  // A session on the test schema; with German its messages stay German (the server's default,
  // as for a role that may not set lc_messages).
  std::unique_ptr<Session> Connect() const {
    auto session = test::Connect();
    if (german_) {
      // Drops whatever lc_messages this session set for itself, so it falls back to the server's
      // German default. The division by zero then proves the messages really are German.
      session->Execute("RESET lc_messages");
      try {
        (void)session->Query("select 1/0");
      } catch (const DbError& e) {
        EXPECT_STREQ(e.what(), "SQLSTATE 22012: Division durch Null");
      }
    }
    return session;
  }

  bool german_ = false;
  std::unique_ptr<GermanServer> server_;
};

TEST_P(ErrorMappingTest, ServerErrorCarriesItsOracleNumber) {
  const ErrorCase& c = std::get<ErrorCase>(GetParam());
  auto session = Connect();
  // child and parent are truncated in one statement because child references parent. UniqueKey and
  // ChildRowsExist depend on parent 1 and its child 1 made here.
  session->Execute("TRUNCATE note, child, parent");
  session->Execute("insert into parent values (1, 'p')");
  session->Execute("insert into child values (1, 1)");
  try {
    c.provoke(*session);
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.oraCode(), c.oraCode) << e.what();
    EXPECT_EQ(e.transient(), c.transient) << e.what();
    const std::string message = e.what();
    // Neither the wrong password, the locked role's password nor the configured password may
    // appear, even in the text of a failed login.
    EXPECT_EQ(message.find("wrong-pass"), std::string::npos) << message;
    EXPECT_EQ(message.find("locked-pass"), std::string::npos) << message;
    EXPECT_EQ(message.find(test::TestParams().password), std::string::npos) << message;
    // The SQLSTATE and the server's source location are read, not shown.
    EXPECT_EQ(message.find("LOCATION"), std::string::npos) << message;
  }
}

// 16 cases times 2 languages give 32 tests, named for example UniqueKey_German.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorMappingTest,
    ::testing::Combine(::testing::Values(Language::English, Language::German), ::testing::Values(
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
                    // A 50 ms statement timeout cancels the 5-second sleep long before it ends,
                    // and the cancellation is expected to count as transient.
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
        ErrorCase{"NoRightToConnect", 4043, false,
                  [](Session&) {
                    ConnectWith([](ConnectParams& p) {
                      // Keeps the part of server before the first slash and swaps in the database
                      // name of the YD side's test database, one that exists; the test expects
                      // code 4043 for this connection.
                      p.server = p.server.substr(0, p.server.find('/')) + "/" + jvr::test::TestDatabase(jvr::test::Side::YD).dbname;
                    });
                  }},
        ErrorCase{"UnknownDatabase", 12154, false,
                  [](Session&) {
                    // The same host with a database name that does not exist, expected to map to
                    // 12154 like an unknown service.
                    ConnectWith([](ConnectParams& p) { p.server = p.server.substr(0, p.server.find('/')) + "/nodb"; });
                  }},
        ErrorCase{"UnknownService", 12154, false,
                  [](Session&) { ConnectWith([](ConnectParams& p) { p.server = "no_such_service_name"; }); }},
        ErrorCase{"UnknownHost", 12545, false,
                  [](Session&) { ConnectWith([](ConnectParams& p) { p.server = "no-such-host.invalid:5432/db"; }); }},
        ErrorCase{"NothingListening", 12560, true,
                  [](Session&) { ConnectWith([](ConnectParams& p) { p.server = "127.0.0.1:9/db"; }); }})),
    [](const auto& info) {
      return std::string(std::get<ErrorCase>(info.param).name) +
             (std::get<Language>(info.param) == Language::German ? "_German" : "_English");
    });

// 22012 has no Oracle number here, so oraCode is 0 and the text keeps its SQLSTATE prefix.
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

TEST(ErrorMapping, ASessionSpeaksEnglishOnAGermanServer) {
  // The German default lasts until the end of the test, yet a session from test::Connect is still
  // expected to get English messages.
  const GermanServer german;
  ASSERT_EQ(ServerLanguage(), "de_DE.UTF-8");
  auto session = test::Connect();
  try {
    (void)session->Query("select 1/0");
    ADD_FAILURE() << "no error";
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(), "SQLSTATE 22012: division by zero");
  }
}

// A schema name containing a semicolon must be refused before any connection is made, and the
// redacted form of the parameters must not contain the password.
TEST(ErrorMapping, BadSchemaNameIsRefusedBeforeConnecting) {
  ConnectParams p = test::TestParams();
  p.schema = "x; drop table parent";
  Session s(p);
  EXPECT_THROW(s.Connect(), DbError);
  EXPECT_EQ(p.Redacted().find(p.password), std::string::npos);
}

}  // namespace
}  // namespace jvr::db
