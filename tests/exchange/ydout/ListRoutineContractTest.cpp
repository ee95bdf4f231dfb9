/*
 * Calls each record type's list routine on the seeded YD database and checks that it returns every
 * column its mapper reads and at least one row. It also checks the bounds of FindMapperDef and the
 * table of CombineLimitKind. All parameterised cases share one session that is opened and seeded
 * once per suite, so no case may leave its own rows behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "exchange/ydout/export/MapperTable.h"
#include "platform/db/Session.h"
#include "tests/exchange/ydout/YdTestDatabase.h"

namespace jvr::ydout {
namespace {

// The parameter is a record type, from 0 to kMaxRecordType.
class ListRoutineContractTest : public ::testing::TestWithParam<int> {
 protected:
  // The session is released into a raw static pointer so that every case of the suite can reuse
  // the one seeded connection.
  static void SetUpTestSuite() {
    session_ = test::ConnectYd().release();
    test::SeedAndResetPackages(*session_);
    // A package sent earlier that the web side has not confirmed (it covers no change).
    session_->ExecuteScript(
        "INSERT INTO jvr_out_package (package_id, datetime_create, seq_from, seq_to, date_send) "
        "VALUES ('{00000000-C0DE-4000-8000-000000000000}', localtimestamp, 0, 0, localtimestamp)");
    // Fills kPackage, stamped 2026-03-06 12:00, so that the lists read by package have rows to
    // hand back.
    session_->Call("JVR_EXPORT_OUT_PACK.ADD_ENTRIES_TO_PACKAGE",
                   db::Params{{"P_PACKAGE_ID", kPackage}, {"P_DATETIME_CREATE", db::Timestamp{2026, 3, 6, 12}}});
  }
  // Deletes the session released in SetUpTestSuite and clears the pointer.
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  static constexpr const char* kPackage = "{00000000-C0DE-4000-8000-000000000001}";
  static db::Session* session_;
};

db::Session* ListRoutineContractTest::session_ = nullptr;

// Every mapper's routine exists, takes the mapper's parameter and hands back every column the
// mapper reads; the demo data gives each list at least one row.
TEST_P(ListRoutineContractTest, RoutineHandsBackEveryColumnTheMapperReads) {
  const MapperDef* def = FindMapperDef(GetParam());
  ASSERT_NE(def, nullptr);
  db::Params params;
  // A ByPackage list gets the package id and a ByClientType list gets client type 0; any other
  // kind is called with no parameters.
  if (def->list == ListKind::ByPackage) params.Set("P_PACKAGE_ID", kPackage);
  if (def->list == ListKind::ByClientType) params.Set("P_CLIENT_TYPE", 0);
  const db::CallResult result = session_->Call(std::string("JVR_EXPORT_OUT_PACK.") + def->procedure, params);
  // A column counts as present when ColumnIndex finds it, that is, returns 0 or more.
  for (const std::string& column : RequiredColumns(*def)) {
    EXPECT_GE(result.Dataset().ColumnIndex(column), 0) << def->mapper << ": no column " << column;
  }
  EXPECT_GT(result.Dataset().RowCount(), 0) << def->mapper;
}

// Range's end is exclusive, so adding 1 makes kMaxRecordType itself a case.
INSTANTIATE_TEST_SUITE_P(AllRecordTypes, ListRoutineContractTest, ::testing::Range(0, kMaxRecordType + 1));

TEST(MapperTableTest, TypesAboveThirtyNineHaveNoMapper) {
  EXPECT_EQ(FindMapperDef(40), nullptr);
  EXPECT_EQ(FindMapperDef(-1), nullptr);
  // Each type in range has a definition, and that definition reports the same type.
  for (int type = 0; type <= kMaxRecordType; ++type) EXPECT_EQ(FindMapperDef(type)->type, type);
}

TEST(MapperTableTest, LimitKindCombinesKindAndPeriod) {
  struct Case {
    int kind, type;
    bool coupon;
    std::optional<int> combined;
  };
  for (const Case& c :
       {Case{0, 0, false, 2}, Case{0, 1, false, 1}, Case{0, 2, false, 3}, Case{1, 0, false, 5}, Case{1, 1, false, 4},
        Case{1, 2, false, 6}, Case{1, 0, true, 5}, Case{0, 1, true, 1}, Case{0, 2, true, std::nullopt},
        Case{2, 0, false, std::nullopt}, Case{0, 3, false, std::nullopt}, Case{-1, 0, false, std::nullopt}}) {
    // From the table: kind 0 maps types 0, 1 and 2 to 2, 1 and 3, and kind 1 maps them to 5, 4 and
    // 6. A coupon keeps types 0 and 1 but gives no value for type 2. Kind 2, kind -1 and type 3
    // give no value.
    EXPECT_EQ(CombineLimitKind(c.kind, c.type, c.coupon), c.combined)
        << "kind " << c.kind << " type " << c.type << " coupon " << c.coupon;
  }
}

}  // namespace
}  // namespace jvr::ydout
