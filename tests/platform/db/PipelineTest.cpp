/*
 * Tests Pipeline, which sends calls on a Session without waiting for each answer. The tests cover
 * many calls in one transaction, a failure thrown at Sync or at a later call together with the
 * position of the statement that failed, a connection lost in the middle of a batch reported as
 * transient, guarded calls whose failure skips only that call, reuse over several batches, and
 * plain use of the session after a batch. Each test starts with empty tables plus parent 1, so
 * ADD_CHILD with parent 1 succeeds and with any other parent fails with 2291.
 */
#include <gtest/gtest.h>

#include "platform/db/Pipeline.h"
#include "tests/platform/db/DbTestSchema.h"

namespace jvr::db {
namespace {

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = test::Connect();
    session->Execute("TRUNCATE note, child, parent");
    session->Execute("insert into parent values (1, 'p')");
  }
  std::int64_t Count(const char* table) {
    return session->Query(std::string("select count(*) c from ") + table).First("C").AsInt();
  }
  std::unique_ptr<Session> session;
};

TEST_F(PipelineTest, ManyCallsArriveInOneUnitOfWork) {
  session->StartTransaction();
  {
    Pipeline batch(*session);
    // Sync comes inside the scope, before the batch is destroyed and before Commit; Sent must then
    // report all 20000 calls.
    for (int i = 1; i <= 20000; ++i) {
      batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", i}, {"P_BODY", "note " + std::to_string(i)}});
    }
    batch.Sync();
    EXPECT_EQ(batch.Sent(), 20000);
  }
  session->Commit();
  EXPECT_EQ(Count("note"), 20000);
  EXPECT_EQ(session->Query("select body from note where id = 777").First("BODY").AsString(), "note 777");
}

TEST_F(PipelineTest, FailureIsThrownAndTheUnitOfWorkCannotCommit) {
  session->StartTransaction();
  {
    Pipeline batch(*session);
    batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", 1}, {"P_BODY", "a"}});
    // Parent 42 does not exist, so this fails with 2291 and aborts the transaction. The first note
    // is therefore lost too, Commit throws, and the count is 0.
    batch.Call("TEST_PACK.ADD_CHILD", Params{{"P_ID", 1}, {"P_PARENT", 42}});
    batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", 2}, {"P_BODY", "b"}});
    try {
      batch.Sync();
      FAIL() << "no error";
    } catch (const DbError& e) {
      EXPECT_EQ(e.oraCode(), 2291);
    }
  }
  EXPECT_THROW(session->Commit(), DbError);
  EXPECT_EQ(Count("note"), 0);
}

TEST_F(PipelineTest, FailureThatComesBackLaterNamesTheStatementThatFailed) {
  session->StartTransaction();
  // The batch is left unscoped on purpose and lives until the end of the test.
  Pipeline batch(*session);
  batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", 1}, {"P_BODY", "a"}});
  batch.Call("TEST_PACK.ADD_CHILD", Params{{"P_ID", 1}, {"P_PARENT", 42}});
  try {
    // The failure comes back with a later call: one of the notes, when its answer has arrived by
    // then, or at the latest the guarded call, which first waits for every answer.
    for (int i = 2; i <= 200; ++i) batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", i}, {"P_BODY", "b"}});
    (void)batch.CallGuarded("TEST_PACK.ADD", Params{{"P_A", 1}, {"P_B", 2}});
    FAIL() << "no error";
  } catch (const PipelineError& e) {
    // Statements are counted from 1 in the order sent, so 2 is the failing ADD_CHILD, although the
    // failure surfaced at a later call.
    EXPECT_EQ(e.statement(), 2);
    EXPECT_EQ(e.oraCode(), 2291);
  }
}

TEST_F(PipelineTest, GuardedCallsOwnFailureNamesItsStatement) {
  session->StartTransaction();
  Pipeline batch(*session);
  batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", 1}, {"P_BODY", "a"}});
  try {
    (void)batch.CallGuarded("TEST_PACK.ADD_CHILD", Params{{"P_ID", 1}, {"P_PARENT", 42}});
    FAIL() << "no error";
  } catch (const PipelineError& e) {
    // 1 the note, 2 the savepoint, 3 the guarded call.
    EXPECT_EQ(e.statement(), 3);
    // The guarded call waits for every answer, so after its failure nothing sent is still
    // unanswered.
    EXPECT_EQ(batch.Answered(), batch.Sent());
  }
}

TEST_F(PipelineTest, ConnectionLostInTheMiddleOfABatchIsTransient) {
  session->StartTransaction();
  try {
    Pipeline batch(*session);
    for (int i = 1; i <= 100; ++i) batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", i}, {"P_BODY", "a"}});
    // The batch kills its own server process, so the 200 calls queued after it go to a dead
    // connection.
    batch.Execute("SELECT pg_terminate_backend(pg_backend_pid())");
    for (int i = 101; i <= 300; ++i) batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", i}, {"P_BODY", "a"}});
    batch.Sync();
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.transient()) << e.what();
  }
  // The old session lost its connection, so a fresh one is opened; nothing was committed, so the
  // count is 0.
  session = test::Connect();
  EXPECT_EQ(Count("note"), 0);
}

TEST_F(PipelineTest, GuardedCallFailureSkipsOnlyThatCall) {
  session->StartTransaction();
  {
    Pipeline batch(*session);
    batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", 1}, {"P_BODY", "a"}});
    // Only this call is undone. Notes 1 and 2 and child 2, whose parent is 1, commit, giving
    // counts 2 and 1.
    EXPECT_THROW(batch.CallGuarded("TEST_PACK.ADD_CHILD", Params{{"P_ID", 1}, {"P_PARENT", 42}}), DbError);
    batch.CallGuarded("TEST_PACK.ADD_CHILD", Params{{"P_ID", 2}, {"P_PARENT", 1}});
    batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", 2}, {"P_BODY", "b"}});
    batch.Sync();
  }
  session->Commit();
  EXPECT_EQ(Count("note"), 2);
  EXPECT_EQ(Count("child"), 1);
}

TEST_F(PipelineTest, LaterBatchesOnTheSameSessionReuseItsStatements) {
  // Rounds 0, 1 and 2 each store one note with id equal to the round. Round 1's guarded failure
  // must not spoil the next batch, so the total is 3.
  for (int round = 0; round < 3; ++round) {
    session->StartTransaction();
    {
      Pipeline batch(*session);
      batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", round}, {"P_BODY", "x"}});
      if (round == 1) {
        EXPECT_THROW(batch.CallGuarded("TEST_PACK.ADD_CHILD", Params{{"P_ID", 9}, {"P_PARENT", 9}}), DbError);
      }
      batch.Sync();
    }
    session->Commit();
  }
  EXPECT_EQ(Count("note"), 3);
}

TEST_F(PipelineTest, SessionWorksNormallyAfterTheBatch) {
  {
    // No transaction and no Sync here: once the batch goes out of scope, note 5 is expected to be
    // stored and the session to answer a plain call.
    Pipeline batch(*session);
    batch.Call("TEST_PACK.PUT_NOTE", Params{{"P_ID", 5}, {"P_BODY", "x"}});
  }
  EXPECT_EQ(session->Call("TEST_PACK.ADD", Params{{"P_A", 1}, {"P_B", 2}}).Result().AsInt(), 3);
  EXPECT_EQ(Count("note"), 1);
}

}  // namespace
}  // namespace jvr::db
