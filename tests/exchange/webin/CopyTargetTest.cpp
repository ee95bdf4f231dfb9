// The tables into which a set twin's lists are copied straight: the database refuses at install a
// mapping whose copy would store otherwise than the upsert, and the importer copies only rows that
// leave out no column with a value of its own.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "exchange/common/import/CopyTargets.h"
#include "exchange/common/import/SetBasedList.h"
#include "platform/db/UnitOfWork.h"
#include "tests/exchange/webin/WebInFixture.h"

namespace jvr::webin::test {
namespace {

constexpr importer::SetUpsert kUpsert = {"JVR_TEST.COPY_ROW", "jvr_test_copy_row", "jvr_test_copy_rows"};

// Everything happens in a unit of work that is never committed: the type, the table, the store
// and its entry among the copy targets go with it.
class CopyTargetTest : public WebInFixture {
 protected:
  void SetUp() override {
    WebInFixture::SetUp();
    work.emplace(connection.session());
    connection.session().ExecuteScript(
        "CREATE TYPE jvr_test_copy_row AS (p_key varchar, p_amount numeric, p_stamp integer, p_note varchar);"
        "CREATE TEMP TABLE jvr_test_copy (key varchar PRIMARY KEY, amount numeric, note varchar,"
        "                                 stamp integer DEFAULT 7, count integer)");
  }

  void MakeStore(const std::string& columns) {
    connection.session().Execute(
        "SELECT jvr_exp_utils__make_copy_store('jvr_test_copy_rows', 'jvr_test_copy_row', 'jvr_test_copy', :c, 'key')",
        db::Params{{"c", columns}});
  }

  std::optional<db::UnitOfWork> work;
};

TEST_F(CopyTargetTest, AMappingWhoseCopyWouldStoreOtherwiseIsRefused) {
  struct Case {
    const char* columns;
    const char* why;
  };
  const Case cases[] = {
      {"key, count, stamp, note", "a field goes to a column of another type"},
      {"key, amount, stamp, remark", "a column that does not exist"},
      {"key, amount, stamp", "fewer columns than fields"},
  };
  for (const Case& c : cases) {
    connection.session().ExecuteScript("SAVEPOINT t");
    EXPECT_THROW(MakeStore(c.columns), db::DbError) << c.why;
    connection.session().ExecuteScript("ROLLBACK TO SAVEPOINT t");
  }
}

TEST_F(CopyTargetTest, RowsAreCopiedOnlyWhenNoColumnLeftOutTakesAValueOfItsOwn) {
  MakeStore("key, amount, stamp, note");
  struct Case {
    std::vector<const char*> params;  // in the order the records set them
    const char* copy;                 // empty: through the stage
  };
  const Case cases[] = {
      {{"P_NOTE", "P_KEY", "P_AMOUNT", "P_STAMP"}, "COPY jvr_test_copy (note, key, amount, stamp) FROM STDIN"},
      // The note is left out: NULL either way.
      {{"P_KEY", "P_AMOUNT", "P_STAMP"}, "COPY jvr_test_copy (key, amount, stamp) FROM STDIN"},
      // The stamp is left out: the copy would store its default 7, the upsert NULL.
      {{"P_KEY", "P_AMOUNT", "P_NOTE"}, ""},
      {{"P_KEY", "P_AMOUNT", "P_STAMP", "P_REMARK"}, ""},
  };
  for (const Case& c : cases) {
    importer::SetRows rows(kUpsert);
    db::Params params;
    for (const char* name : c.params) params.Set(name, "1");
    rows.Add(kUpsert.routine, params);
    importer::CopyTargets targets;
    EXPECT_EQ(targets.CopyOf(connection.session(), rows), c.copy) << c.params.size();
  }
}

TEST_F(CopyTargetTest, ATwinWithoutATableAndATwinRefusedOnceAreStaged) {
  MakeStore("key, amount, stamp, note");
  importer::SetRows rows(kUpsert);
  rows.Add(kUpsert.routine, db::Params{{"P_KEY", "1"}, {"P_AMOUNT", "2"}, {"P_STAMP", "3"}, {"P_NOTE", "4"}});
  importer::CopyTargets targets;
  ASSERT_FALSE(targets.CopyOf(connection.session(), rows).empty());
  targets.Refused(kUpsert);
  EXPECT_EQ(targets.CopyOf(connection.session(), rows), "");

  constexpr importer::SetUpsert kStaged = {"JVR_TEST.STAGED_ROW", "jvr_test_copy_row", "jvr_test_copy_rows"};
  connection.session().Execute("DELETE FROM jvr_exp_set_target WHERE row_type = 'jvr_test_copy_row'");
  importer::SetRows staged(kStaged);
  staged.Add(kStaged.routine, db::Params{{"P_KEY", "1"}});
  EXPECT_EQ(importer::CopyTargets().CopyOf(connection.session(), staged), "");
}

}  // namespace
}  // namespace jvr::webin::test
