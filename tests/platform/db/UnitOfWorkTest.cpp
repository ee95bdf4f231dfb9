/*
 * Exercises UnitOfWork against a live database. A unit that is not committed rolls back when it is
 * destroyed. InUnitOfWork and CallInUnitOfWork join a unit that is already open, or else open and
 * finish one of their own. Isolation levels control snapshots and read-only mode, and a failed
 * rollback goes to a log callback instead of throwing. SetUp empties the tables before each test,
 * and extra sessions from test::Connect show what other connections can see.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/UnitOfWork.h"
#include "tests/platform/db/DbTestSchema.h"

namespace jvr::db {
namespace {

class UnitOfWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = test::Connect();
    // All three tables are truncated in one statement so counts start at zero, and tables that
    // refer to each other are cleared together.
    session->Execute("TRUNCATE note, child, parent");
  }
  // The count is aliased c in the SQL and read back as column C.
  [[nodiscard]] std::int64_t Parents() { return session->Query("select count(*) c from parent").First("C").AsInt(); }
  std::unique_ptr<Session> session;
};

TEST_F(UnitOfWorkTest, CommittedWorkStaysAndWorkLeftByAnExceptionIsRolledBack) {
  {
    // Committing inside the scope keeps the insert. The next block leaves by an exception, so its
    // destructor rolls back instead.
    UnitOfWork work(*session);
    session->Execute("insert into parent values (1, 'kept')");
    work.Commit();
  }
  EXPECT_THROW(
      {
        UnitOfWork work(*session);
        session->Execute("insert into parent values (2, 'dropped')");
        throw std::runtime_error("step failed");
      },
      std::runtime_error);
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(Parents(), 1);
}

TEST_F(UnitOfWorkTest, ARoutineInAUnitOfWorkOfItsOwnLeavesNothingOpenWhenItFails) {
  session->Execute("insert into parent values (1, 'p')");
  // The first call commits on its own. The second names parent 99, which does not exist, so the
  // database refuses it.
  CallInUnitOfWork(*session, "TEST_PACK.ADD_CHILD", Params{{"P_ID", 1}, {"P_PARENT", 1}});
  try {
    CallInUnitOfWork(*session, "TEST_PACK.ADD_CHILD", Params{{"P_ID", 2}, {"P_PARENT", 99}});
    FAIL() << "no error";
  } catch (const DbError& e) {
    // DbError carries an Oracle-style code, and 2291 is the code for a missing parent key.
    EXPECT_EQ(e.oraCode(), 2291);
  }
  EXPECT_FALSE(session->InTransaction());
  // Only the first child remains, and the failed call leaves no transaction open.
  EXPECT_EQ(session->Query("select count(*) c from child").First("C").AsInt(), 1);
}

TEST_F(UnitOfWorkTest, WorkJoinsTheOpenUnitOfWorkWhichKeepsOrDropsIt) {
  // A second session sees only committed rows, so it shows whether the joined work was committed.
  const std::unique_ptr<Session> other = test::Connect();
  const auto othersSee = [&] { return other->Query("select count(*) c from parent").First("C").AsInt(); };
  {
    UnitOfWork outer(*session);
    InUnitOfWork(*session, [&] { session->Execute("insert into parent values (1, 'joined')"); });
    EXPECT_TRUE(session->InTransaction());
    EXPECT_EQ(othersSee(), 0);  // nothing committed by itself
    // A failure inside joined work reaches the caller but does not end the outer transaction.
    EXPECT_THROW(InUnitOfWork(*session, [] { throw std::runtime_error("step failed"); }), std::runtime_error);
    EXPECT_TRUE(session->InTransaction());  // a failure leaves the end to the outer unit
    EXPECT_EQ(Parents(), 1);
  }
  // Leaving the first block without Commit rolls back the joined insert as well.
  EXPECT_EQ(Parents(), 0);  // rolled back with the outer unit
  {
    UnitOfWork outer(*session);
    InUnitOfWork(*session, [&] { session->Execute("insert into parent values (2, 'joined')"); });
    outer.Commit();
  }
  EXPECT_EQ(othersSee(), 1);
}

TEST_F(UnitOfWorkTest, WorkOutsideAUnitOfWorkRunsInOneOfItsOwn) {
  // With no unit open, InUnitOfWork opens one and commits it on success, so a fresh connection
  // sees the row.
  InUnitOfWork(*session, [&] { session->Execute("insert into parent values (1, 'kept')"); });
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(test::Connect()->Query("select count(*) c from parent").First("C").AsInt(), 1);
  try {
    InUnitOfWork(*session, [&] {
      session->Execute("insert into parent values (2, 'dropped')");
      throw std::runtime_error("step failed");
    });
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // After the rollback, the caller receives the original exception with its message unchanged.
    EXPECT_STREQ(e.what(), "step failed");
  }
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(Parents(), 1);
}

TEST_F(UnitOfWorkTest, ARepeatableReadUnitSeesOneSnapshotAndAReadOnlyOneWritesNothing) {
  const std::unique_ptr<Session> other = test::Connect();
  {
    // The first query takes the snapshot, so a row that other commits afterwards stays invisible.
    // Any write fails with SQLSTATE 25006, the read-only transaction error.
    UnitOfWork work(*session, Isolation::RepeatableReadReadOnly);
    EXPECT_EQ(Parents(), 0);
    other->Execute("insert into parent values (1, 'later')");
    EXPECT_EQ(Parents(), 0);  // committed by another session after the snapshot
    try {
      session->Execute("insert into parent values (2, 'refused')");
      FAIL() << "no error";
    } catch (const DbError& e) {
      EXPECT_EQ(e.sqlState(), "25006");
    }
  }
  EXPECT_FALSE(session->InTransaction());
  {
    UnitOfWork work(*session, Isolation::RepeatableRead);
    // Row 1, committed before this unit began, is visible, but row 3, committed after the
    // snapshot, is not. The unit can still write row 4, and after Commit all three rows are
    // counted.
    EXPECT_EQ(Parents(), 1);
    other->Execute("insert into parent values (3, 'later')");
    EXPECT_EQ(Parents(), 1);
    session->Execute("insert into parent values (4, 'written')");
    work.Commit();
  }
  EXPECT_EQ(Parents(), 3);
}

TEST_F(UnitOfWorkTest, ARollbackOnALostConnectionIsLoggedNeverThrown) {
  // The backend process id lets a superuser session end this connection from outside.
  const std::string pid = session->Query("select pg_backend_pid() as pid").First("PID").AsString();
  std::vector<std::string> lines;
  {
    // The third argument receives log lines, and the test collects them to check that exactly one
    // line reports the failed rollback.
    UnitOfWork work(*session, Isolation::ReadCommitted, [&lines](std::string_view line) { lines.emplace_back(line); });
    session->Execute("insert into parent values (1, 'lost')");
    // The session learns of the loss only from the rollback.
    test::RunAsSuperuser("select pg_terminate_backend(" + pid + ")");
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("The unit of work could not be rolled back: ", 0), 0u) << lines[0];
  // The old connection is dead, so a fresh one checks that the uncommitted insert is gone.
  session = test::Connect();
  EXPECT_EQ(Parents(), 0);
}

}  // namespace
}  // namespace jvr::db
