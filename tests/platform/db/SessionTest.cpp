/*
 * Exercises Session against the test schema: routines called by package-style names with named and
 * partly unset parameters, OUT parameters, datasets and streamed rows, empty, wide and date
 * values, query macros, Describe, units of work and guarded calls, a killed server process, a
 * failing row sink, and lock waits that give up. Each test gets a fresh session with note, child
 * and parent emptied. The last test uses three more sessions and a background task to hold, wait
 * for and queue on the same lock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "platform/db/ServerSession.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "platform/text/UnicodeEscapes.h"
#include "tests/platform/db/DbTestSchema.h"

namespace jvr::db {
namespace {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = test::Connect();
    session->Execute("TRUNCATE note, child, parent");
  }
  std::unique_ptr<Session> session;
};

TEST_F(SessionTest, FunctionAnswersThroughResultAndUnsetParametersAreNull) {
  // Lower-case routine and parameter names are accepted as well. With p_b NULL, add returns 2 +
  // 1000 = 1002.
  EXPECT_EQ(session->Call("TEST_PACK.ADD", Params{{"P_A", 2}, {"P_B", 3}}).Result().AsInt(), 5);
  // P_B is not set: it is passed as NULL, and the function sees it so.
  EXPECT_EQ(session->Call("test_pack.add", Params{{"p_a", 2}}).Result().AsInt(), 1002);
}

TEST_F(SessionTest, OutParametersComeBackByName) {
  const CallResult r = session->Call("TEST_PACK.SPLIT", Params{{"P_NAME", "Ivan Petrovich Sidorov"}});
  // split_part yields "Ivan", and substr from position 4 + 2 = 6 yields the rest after the space.
  EXPECT_EQ(r.Out("P_FIRST").AsString(), "Ivan");
  EXPECT_EQ(r.Out("P_REST").AsString(), "Petrovich Sidorov");
}

TEST_F(SessionTest, DatasetRoutineGivesRowsAndStreamsThem) {
  const CallResult r = session->Call("TEST_PACK.LIST", Params{{"P_FROM", 1}, {"P_TO", 4}});
  // Rows are n = 1 to 4, so index 3 is n = 4 with square 16. The column is looked up as "square"
  // while ColumnNames reports upper case, so lookups ignore case.
  ASSERT_EQ(r.Dataset().RowCount(), 4);
  EXPECT_EQ(r.Dataset()[3]["square"].AsInt(), 16);
  EXPECT_EQ(r.Dataset().ColumnNames(), (std::vector<std::string>{"N", "SQUARE"}));

  std::int64_t sum = 0;
  // CallEach hands each row to the callback as it streams; 1 to 100 sums to 5050.
  session->CallEach("TEST_PACK.LIST", Params{{"P_FROM", 1}, {"P_TO", 100}},
                    [&](const Row& row) { sum += row["N"].AsInt(); });
  EXPECT_EQ(sum, 5050);
}

TEST_F(SessionTest, SchemaInFrontOfThePackageNameIsHonoured) {
  // A three-part name gives the schema, the package and the routine.
  EXPECT_EQ(session->Call("JVR_DBTEST.TEST_PACK.ADD", Params{{"P_A", 1}, {"P_B", 1}}).Result().AsInt(), 2);
}

TEST_F(SessionTest, UnknownParameterIsRefusedWithItsName) {
  try {
    (void)session->Call("TEST_PACK.ADD", Params{{"P_A", 1}, {"P_C", 1}});
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(),
                 "SQLSTATE 42883: wrong number or types of arguments in call to TEST_PACK.ADD: no parameter P_C");
  }
}

// An empty string passed as text is expected to read back as NULL.
TEST_F(SessionTest, EmptyTextIsStoredAsNull) {
  session->Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", 1}, {"P_BODY", ""}});
  EXPECT_TRUE(session->Query("select body from note where id = :id", Params{{"id", 1}}).First("BODY").IsNull());
}

TEST_F(SessionTest, QueryMacrosAndNamedParametersReachTheServer) {
  session->Execute("insert into parent values (1, 'one'), (2, 'two'), (3, 'three')");
  // &tab and &order are replaced with macro text before sending. :low binds the parameter given as
  // LOW, but ':low' inside quotes stays literal. Ids 2 and 3 match, and the descending order puts
  // "three" first.
  const RowSet rows = session->Query("select id, name from &tab where id >= :low and name <> ':low' &order",
                                     Params{{"LOW", 2}}, {{"TAB", "parent"}, {"ORDER", "order by id desc"}});
  ASSERT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(rows[0]["Name"].AsString(), "three");
}

TEST_F(SessionTest, WideTextIsStoredEscapedAndDecodesToTheOriginal) {
  const std::string original = "Привет Ёж, café Ä § € Ω \U0001F600 \\ end";
  session->Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", 2}, {"P_BODY", original}});
  const std::string stored = session->Query("select body from note where id = 2").First("BODY").AsString();
  EXPECT_EQ(stored, "Привет Ёж, caf\\u00E9 \\u00C4 § \\u20AC \\u03A9 \\uD83D\\uDE00 \\ end");
  EXPECT_EQ(text::DecodeUnicodeEscapes(stored), original);
}

TEST_F(SessionTest, DescribeGivesColumnsAndTypesWithoutRunningTheQuery) {
  // The 1/0 would fail if the query ran, so getting no error shows it did not run. The quoted
  // alias "Next" is listed as NEXT while SourceName keeps its spelling. Types are PostgreSQL type
  // OIDs. A parameter whose type cannot be inferred is refused with 42P18.
  const RowSet columns =
      session->Describe("select id, name, :p::integer + 1 AS \"Next\" from &tab where id = 1/0", {{"TAB", "parent"}});
  EXPECT_TRUE(columns.Empty());
  EXPECT_EQ(columns.ColumnNames(), (std::vector<std::string>{"ID", "NAME", "NEXT"}));
  EXPECT_EQ(columns.SourceName(2), "Next");
  EXPECT_EQ(columns.ColumnType(0), 23u);    // integer
  EXPECT_EQ(columns.ColumnType(1), 1043u);  // varchar
  try {
    (void)session->Describe("select * from parent where :v is null");
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(), "SQLSTATE 42P18: could not determine data type of parameter $1");
  }
}

TEST_F(SessionTest, TheServerSeesTheProgramsName) {
  EXPECT_EQ(session->Query("select current_setting('application_name') AS n").First("N").AsString(),
            "db_session_tests");
}

TEST_F(SessionTest, DatesAreWholeSecondsTruncated) {
  // P_BODY is unset and goes in as NULL. If .999 seconds were rounded rather than cut, the
  // leap-day value would become 2024-03-01 00:00:00.
  session->Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", 4}, {"P_STAMP", Timestamp{2024, 2, 29, 23, 59, 59}}});
  EXPECT_EQ(session->Query("select stamp from note where id = 4").First("STAMP").AsTimestamp()->ToString(),
            "2024-02-29 23:59:59");
  // A fraction of a second read back is cut off, never rounded into the next day.
  EXPECT_EQ(session->Query("select '2024-02-29 23:59:59.999'::timestamp(3) t").First("T").AsTimestamp()->ToString(),
            "2024-02-29 23:59:59");
}

TEST_F(SessionTest, UnitOfWorkCommitsAndRollsBack) {
  // Row 10 is committed and row 11 rolled back, so exactly 1 row remains.
  session->StartTransaction();
  session->Execute("insert into parent values (10, 'kept')");
  session->Commit();
  session->StartTransaction();
  session->Execute("insert into parent values (11, 'dropped')");
  session->Rollback();
  EXPECT_EQ(session->Query("select count(*) c from parent").First("C").AsInt(), 1);
}

// A guarded failure leaves the unit of work open: children 1 and 3 commit, giving 2.
TEST_F(SessionTest, GuardedCallFailureLeavesTheUnitOfWorkUsable) {
  session->Execute("insert into parent values (1, 'p')");
  session->StartTransaction();
  session->Call("TEST_PACK.ADD_CHILD", Params{{"P_ID", 1}, {"P_PARENT", 1}});
  try {
    session->CallGuarded("TEST_PACK.ADD_CHILD", Params{{"P_ID", 2}, {"P_PARENT", 99}});
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.oraCode(), 2291);
  }
  session->Call("TEST_PACK.ADD_CHILD", Params{{"P_ID", 3}, {"P_PARENT", 1}});
  session->Commit();
  EXPECT_EQ(session->Query("select count(*) c from child").First("C").AsInt(), 2);
}

// An unguarded failure spoils the whole unit of work. Commit reports 25P02 and rolls back, so row
// 1 is gone as well and the session ends outside any transaction.
TEST_F(SessionTest, CommitAfterAFailedStatementIsAnError) {
  session->StartTransaction();
  session->Execute("insert into parent values (1, 'p')");
  EXPECT_THROW(session->Execute("insert into parent values (1, 'again')"), DbError);
  try {
    session->Commit();
    FAIL() << "COMMIT succeeded";
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(),
                 "SQLSTATE 25P02: COMMIT failed: an earlier statement of the unit of work failed; it was rolled back");
  }
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(session->Query("select count(*) c from parent").First("C").AsInt(), 0);
}

// The session's own server process is ended from a superuser connection. The next query must
// report a lost, transient connection with 3113, and calling Connect on the same object must bring
// it back.
TEST_F(SessionTest, KilledBackendIsALostConnection) {
  const auto pid = session->Query("select pg_backend_pid() pid").First("PID").AsInt();
  test::RunAsSuperuser("select pg_terminate_backend(" + std::to_string(pid) + ")");
  try {
    (void)session->Query("select 1");
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.connectionLost());
    EXPECT_TRUE(e.transient());
    EXPECT_EQ(e.oraCode(), 3113);
  }
  EXPECT_FALSE(session->Ping());
  EXPECT_FALSE(session->Connected());
  session->Connect();
  EXPECT_TRUE(session->Ping());
}

// The sink's exception on row 10 escapes QueryEach and stops the stream. The next query must still
// work despite the 99990 rows never read.
TEST_F(SessionTest, StreamingStopsWhenTheSinkFails) {
  int seen = 0;
  EXPECT_THROW(session->QueryEach("select g from generate_series(1, 100000) g", {},
                                  [&](const Row&) {
                                    if (++seen == 10) throw std::runtime_error("enough");
                                  }),
               std::runtime_error);
  EXPECT_EQ(seen, 10);
  EXPECT_EQ(session->Query("select 7 x").First("X").AsInt(), 7);
}

// held is run by the holder in its open transaction, routine with params is called by the bounded
// waiter, and waitedFor is the text its error must name.
struct LockWaitCase {
  const char* name;
  const char* held;     // what the other session holds in its open unit of work
  const char* routine;  // what the session with the lock bound calls
  Params params;
  const char* waitedFor;
};

// Waits until server process `pid` waits for a lock.
void AwaitLockWait(Session& observer, std::int64_t pid) {
  // Polls pg_locks every 5 ms up to 3000 times, about 15 seconds, for an ungranted lock of pid. On
  // timeout it records a non-fatal failure and returns, so the caller goes on.
  for (int i = 0; i < 3000; ++i) {
    if (observer.Query("SELECT count(*) AS n FROM pg_locks WHERE pid = :p AND NOT granted", Params{{"p", pid}})
            .First("N")
            .AsInt() > 0) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "server process " << pid << " never waited";
}

// A statement that waits longer than the session's lock bound for a lock another session holds
// gives up (55P03, a failure a retry may cure) and names what it waited for, in which routine, and
// the session that held it while it waited; not a session that queued for the same lock behind it
// (which holds the lock, or waits for it, once the statement gave up). The waiting session carries
// on, and once the holder ended the same call goes through.
TEST_F(SessionTest, AStatementThatGivesUpWaitingForALockNamesWhatItWaitedForAndItsHolder) {
  session->Execute("INSERT INTO parent VALUES (1, 'one')");
  // Both functions are made at run time. CREATE OR REPLACE lets the test run again on a database
  // that already has them.
  session->ExecuteScript(R"(
CREATE OR REPLACE FUNCTION test_pack__rename_parent(p_id integer, p_name varchar) RETURNS void
  LANGUAGE plpgsql AS $$ BEGIN UPDATE parent SET name = p_name WHERE id = p_id; END $$;
CREATE OR REPLACE FUNCTION test_pack__advisory(p_key bigint) RETURNS void
  LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_advisory_xact_lock(p_key); END $$;)");
  const LockWaitCase cases[] = {
      {"row", "UPDATE parent SET name = 'held' WHERE id = 1", "TEST_PACK.RENAME_PARENT",
       Params{{"P_ID", 1}, {"P_NAME", "waited"}}, "a row of parent in test_pack__rename_parent"},
      {"advisory", "SELECT pg_advisory_xact_lock(4711)", "TEST_PACK.ADVISORY", Params{{"P_KEY", 4711}},
       "advisory lock 4711 in test_pack__advisory"},
  };
  for (const LockWaitCase& c : cases) {
    // The holder keeps its lock in an open transaction until its Rollback near the end of the
    // loop.
    auto holder = test::Connect();
    holder->StartTransaction();
    holder->Execute(c.held);
    const std::int64_t holderPid = holder->Query("SELECT pg_backend_pid() AS pid").First("PID").AsInt();

    ConnectParams bounded = test::TestParams();
    // Only the waiter gets the 2000 ms lock bound.
    bounded.lockTimeoutMs = 2000;
    Session waiter(bounded);
    waiter.Connect();
    const std::int64_t waiterPid = waiter.Query("SELECT pg_backend_pid() AS pid").First("PID").AsInt();
    // The waiter's call blocks until its lock bound runs out, so it runs on another thread and
    // hands its error back as a value. c and waiter are captured by reference; gaveUp.get() below
    // ends the task before either goes out of scope.
    auto gaveUp = std::async(std::launch::async, [&]() -> std::optional<DbError> {
      try {
        InUnitOfWork(waiter, [&] { (void)waiter.Call(c.routine, c.params); });
        return std::nullopt;
      } catch (const DbError& e) {
        return e;
      }
    });
    // A session of no lock bound queues for the same lock behind the waiting one.
    AwaitLockWait(*session, waiterPid);
    auto queued = test::Connect();
    const std::int64_t queuedPid = queued->Query("SELECT pg_backend_pid() AS pid").First("PID").AsInt();
    queued->StartTransaction();
    // The queued session's statement blocks behind the lock, so it is sent here without waiting
    // and its answer is collected by AwaitScript later.
    queued->SendScript(c.held);
    AwaitLockWait(*session, queuedPid);

    // Blocks until the waiter's 2000 ms bound has run out.
    const std::optional<DbError> e = gaveUp.get();
    ASSERT_TRUE(e) << c.name << ": no wait";
    EXPECT_EQ(e->sqlState(), "55P03") << c.name;
    EXPECT_TRUE(e->transient()) << c.name;
    // The holder is described through a lookup by holderPid on the waiter's session. If it is not
    // found, a default ServerSession is described instead.
    EXPECT_EQ(std::string(e->what()),
              std::string("ORA-00054: canceling statement due to lock timeout (waiting for ") + c.waitedFor +
                  "; held by " + db::FindServerSession(waiter, holderPid).value_or(db::ServerSession{}).Describe() +
                  ")")
        << c.name;
    EXPECT_EQ(std::string(e->what()).find(fmt::format("server process {}", queuedPid)), std::string::npos) << c.name;
    EXPECT_EQ(waiter.Query("SELECT 1 AS one").First("ONE").AsInt(), 1) << c.name;
    // The holder ends first so the queued session gets the lock; only after the queued session
    // rolls back is the lock free for the waiter's second call.
    holder->Rollback();
    queued->AwaitScript();
    queued->Rollback();
    EXPECT_NO_THROW(InUnitOfWork(waiter, [&] { (void)waiter.Call(c.routine, c.params); })) << c.name;
  }
  // The holder's 'held' and the queued session's update were both rolled back, so only the
  // waiter's final rename stays.
  EXPECT_EQ(session->Query("SELECT name FROM parent WHERE id = 1").First("NAME").AsString(), "waited");
}

}  // namespace
}  // namespace jvr::db
