// Procedures run by CALL outside any unit of work, so that one that commits per batch keeps the
// batches it committed when a later one fails.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "tests/platform/db/DbTestSchema.h"

namespace jvr::db {
namespace {

// Every test begins with an empty batch_row.
class ProcedureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = test::Connect();
    session->Execute("TRUNCATE batch_row");
  }
  [[nodiscard]] std::int64_t Rows() { return session->Query("select count(*) c from batch_row").First("C").AsInt(); }
  // Each batch stores 100 rows. failAt 0 refuses nothing because batches are numbered from 1.
  // Load(3, 0) stores ids 1 to 300 and sets P_LOADED to 300.
  [[nodiscard]] CallResult Load(int batches, int failAt) {
    return session->CallProcedure("TEST_PACK.LOAD_BATCHES",
                                  Params{{"P_BATCHES", batches}, {"P_SIZE", 100}, {"P_FAIL_AT", failAt}});
  }
  std::unique_ptr<Session> session;
};

TEST_F(ProcedureTest, AProcedureCommitsEachBatchAndAnswersItsOutParameter) {
  EXPECT_EQ(Load(3, 0).Out("P_LOADED").AsInt(), 300);
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(Rows(), 300);
}

// Load(5, 4) commits batches 1 to 3, which is 300 rows with batch 3 the highest, then batch 4
// raises P0001. Afterwards the session is not left inside a transaction.
TEST_F(ProcedureTest, TheBatchesCommittedBeforeAFailureStay) {
  try {
    (void)Load(5, 4);
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.sqlState(), "P0001");
    EXPECT_NE(std::string(e.what()).find("batch 4 refused"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(Rows(), 300);
  EXPECT_EQ(session->Query("select max(batch) b from batch_row").First("B").AsInt(), 3);
  // Another connection sees them: they were committed, not left in an open transaction.
  EXPECT_EQ(test::Connect()->Query("select count(*) c from batch_row").First("C").AsInt(), 300);
}

// Row 1000 goes in before the unit of work and row 1001 inside it. The procedure is refused with
// 25001 without running, the unit stays usable, and its commit keeps row 1001, so there are 2
// rows.
TEST_F(ProcedureTest, InsideAUnitOfWorkNothingRunsAndTheUnitGoesOn) {
  session->Execute("insert into batch_row values (1000, 0)");
  UnitOfWork work(*session);
  session->Execute("insert into batch_row values (1001, 0)");
  try {
    (void)Load(2, 0);
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(),
                 "SQLSTATE 25001: TEST_PACK.LOAD_BATCHES commits its own work and cannot run inside a unit of work");
  }
  work.Commit();
  EXPECT_EQ(Rows(), 2);
}

// asProcedure chooses CallProcedure over Call. message is the exact expected error text.
struct KindCase {
  const char* name;
  bool asProcedure;
  const char* routine;
  const char* message;
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

class RoutineKindTest : public ::testing::TestWithParam<KindCase> {};

// Each call passes a parameter the named routine really has, so the only fault left is the kind of
// routine, refused with 42809.
TEST_P(RoutineKindTest, ARoutineOfTheOtherKindIsRefusedByName) {
  const auto session = test::Connect();
  const KindCase& c = GetParam();
  try {
    if (c.asProcedure)
      (void)session->CallProcedure(c.routine, Params{{"P_A", 1}});
    else
      (void)session->Call(c.routine, Params{{"P_BATCHES", 1}});
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoutineKindTest,
                         ::testing::Values(KindCase{"FunctionByCall", true, "TEST_PACK.ADD",
                                                    "SQLSTATE 42809: TEST_PACK.ADD is not a procedure"},
                                           KindCase{"ProcedureAsFunction", false, "TEST_PACK.LOAD_BATCHES",
                                                    "SQLSTATE 42809: TEST_PACK.LOAD_BATCHES is not a function"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jvr::db
