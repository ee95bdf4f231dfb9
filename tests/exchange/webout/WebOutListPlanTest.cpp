// The plans of the web-out package lists on a web database shaped like a busy one (many emitents,
// many packages, the request tables large): a package's list reads the rows of its own claim range
// through the index, never the whole table, however small the package; the new-data view asks each
// emitent through the index too. The check reads the planner's own plan, the routine's body
// inlined, and names every sequential scan of a request table (tests/testutils/PlanCheck.h).
// Everything runs in one unit of work that is rolled back, statistics included.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "platform/db/Session.h"
#include "tests/testutils/PlanCheck.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webout {
namespace {

constexpr const char* kSmallPackage = "{00000000-93A0-4000-8000-000000000002}";

// 40 emitents, three of them with a long history (20,000 requests between them in each table that
// has rows of its own), a package of each emitent taking them all, then 5 new requests of one
// emitent in a small package of its own and one new request of another.
constexpr const char* kSeed = R"SQL(
INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner)
  SELECT 93100 + e, 93100 + e, 0, 93100 + e, 0 FROM generate_series(0, 39) e;
INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, amount)
  SELECT 931000000 + i, 93100 + i % 3, 1 FROM generate_series(1, 20000) i;
INSERT INTO jvr_dd_request (dd_request_id, emitent_web_id, amount)
  SELECT 931000000 + i, 93100 + i % 3, 1 FROM generate_series(1, 20000) i;
INSERT INTO jvr_lost_card_request (lost_card_req_id, emitent_web_id, lost_comment)
  SELECT 931000000 + i, 93100 + i % 3, 'lost' FROM generate_series(1, 20000) i;
INSERT INTO jvr_coupon_request (request_id, emitent_web_id, type_vc_request_id)
  SELECT 931000000 + i, 93100 + i % 3, 1 + i % 3 FROM generate_series(1, 20000) i;
SELECT jvr_utils__add_entries_to_package(format('{00000000-93A0-4000-8001-%s}', lpad(e::text, 12, '0')),
                                         93100 + e, localtimestamp)
  FROM generate_series(0, 39) e;
INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, amount)
  SELECT 932000000 + i, 93100, 1 FROM generate_series(1, 5) i;
SELECT jvr_utils__add_entries_to_package('{00000000-93A0-4000-8000-000000000002}', 93100, localtimestamp);
INSERT INTO jvr_dd_request (dd_request_id, emitent_web_id, amount) VALUES (932000001, 93101, 1);
ANALYZE jvr_dr_request; ANALYZE jvr_dd_request; ANALYZE jvr_lost_card_request; ANALYZE jvr_coupon_request;
ANALYZE jvr_web_out_package; ANALYZE jvr_web_out_claim; ANALYZE jvr_emitent;
)SQL";

class WebOutListPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = test::OpenTestSession(test::Side::Web);
    session_->StartTransaction();
    session_->ExecuteScript(jvr::test::kPlanScansSql);
    session_->ExecuteScript(kSeed);
  }
  void TearDown() override {
    if (session_ && session_->InTransaction()) session_->Rollback();
  }

  // The scans of the large request tables in the plan of `query`, every one or only the per-row
  // ones.
  std::vector<std::string> Scans(const std::string& query, bool perRowOnly) {
    const db::RowSet rows =
        session_->Query(fmt::format("SELECT * FROM pg_temp.{}(:q, ARRAY['jvr_dr_request', 'jvr_dd_request', "
                                    "'jvr_lost_card_request', 'jvr_coupon_request'])",
                                    perRowOnly ? "per_row_seq_scans" : "seq_scans"),
                        db::Params{{"q", query}});
    std::vector<std::string> found;
    for (int i = 0; i < rows.RowCount(); ++i) found.push_back(rows[i][0].AsString());
    return found;
  }

  std::unique_ptr<db::Session> session_;
};

TEST_F(WebOutListPlanTest, ASmallPackagesListsReadOnlyItsOwnRangeOfTheRequestTables) {
  const db::RowSet lists = session_->Query(
      "SELECT p.proname FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace AND p.proretset "
      "AND p.pronargs = 1 AND p.proargnames[1] = 'p_package_id' AND p.proname LIKE 'jvr\\_utils\\_\\_get%' "
      "ORDER BY 1");
  ASSERT_EQ(lists.RowCount(), 12);
  for (int i = 0; i < lists.RowCount(); ++i) {
    const std::string call = fmt::format("{}('{}')", lists[i][0].AsString(), kSmallPackage);
    for (const std::string& scan : Scans("SELECT * FROM " + call, false)) ADD_FAILURE() << call << ": " << scan;
  }
  EXPECT_EQ(
      session_->Query(fmt::format("SELECT count(*) FROM jvr_utils__get_dr_request('{}')", kSmallPackage))[0][0].AsInt(),
      5);
}

TEST_F(WebOutListPlanTest, TheNewDataViewAsksEachEmitentThroughTheIndex) {
  for (const std::string& scan : Scans("SELECT * FROM v_emitent_list_have_new_data", true)) ADD_FAILURE() << scan;
  EXPECT_EQ(session_
                ->Query("SELECT string_agg(emitent_web_id::text, ',') FROM v_emitent_list_have_new_data "
                        "WHERE emitent_web_id BETWEEN 93100 AND 93139")[0][0]
                .AsString(),
            "93101");
}

}  // namespace
}  // namespace jvr::webout
