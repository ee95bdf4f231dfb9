// The plans of the export's list routines on a processing centre shaped like a large one (many
// clients, twice as many cards, ten times as many transactions, a tenth of the clients new): no
// list reads the transactions (or their goods lines) once per row it hands back. The check reads
// the planner's own plan of each list, with the routine's body inlined, and names every
// sequential scan of a large table that sits inside a per-row loop (tests/testutils/PlanCheck.h).
// Everything runs in one unit of work that is rolled back, statistics included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/db/Session.h"
#include "tests/exchange/ydout/YdTestDatabase.h"
#include "tests/testutils/PlanCheck.h"

namespace jvr::ydout {
namespace {

constexpr const char* kPackage = "{00000000-91A4-4000-8000-000000000001}";

// The shape at 1/25 of 50,000 clients, 100,000 cards, 1,000,000 transactions, 5,000 new clients:
// old clients, their cards, purses, tags and transactions (a tenth with goods lines), a package
// that was sent, then the new clients with cards and transactions of their own.
constexpr const char* kSeed = R"SQL(
INSERT INTO yd_client (cln_id, source, cln_type, cln_name)
  SELECT 91000000 + i, 1 + (i % 10 = 0)::int, 1 + i % 2, 'Plan client ' || i FROM generate_series(1, 1800) i;
INSERT INTO yd_card (crd_graphnum, client_id, crd_holder)
  SELECT '7919' || lpad(i::text, 12, '0'), 91000001 + i % 1800, 'Holder ' || i FROM generate_series(1, 3600) i;
INSERT INTO yd_purse (card_num, srv_id) SELECT crd_graphnum, 1 FROM yd_card WHERE crd_graphnum LIKE '7919%';
INSERT INTO yd_account (client_id, srv_id) SELECT cln_id, 1 FROM yd_client WHERE cln_id > 91000000;
INSERT INTO yd_mifare (mifare_num, client_id, card_num)
  SELECT 'PLAN' || crd_graphnum, client_id, crd_graphnum FROM yd_card WHERE crd_graphnum LIKE '7919%7';
INSERT INTO yd_transaction (trn_guid, card_num, emt_pos, fil_pos, pos_num, dateof, srv_id)
  SELECT format('{%s-91A4-0000-0000-000000000000}', lpad(i::text, 8, '0')), '7919' || lpad((1 + i % 3600)::text, 12, '0'),
         1, 1, i % 300, timestamp '2026-01-01' + i * interval '1 second', 1 FROM generate_series(1, 40000) i;
INSERT INTO yd_trn_goods (line_guid, guid_139, gdscode)
  SELECT 'G' || trn_guid, trn_guid, 'X' FROM yd_transaction WHERE trn_guid LIKE '{%0-91A4-%';
INSERT INTO jvr_out_package (package_id, datetime_create, seq_from, seq_to, date_send)
  VALUES ('{00000000-91A4-4000-8000-000000000000}', localtimestamp, 0, (SELECT last_value FROM yd_change_seq), localtimestamp);
INSERT INTO yd_client (cln_id, source, cln_type, cln_name)
  SELECT 92000000 + i, 1 + (i % 10 = 0)::int, 1 + i % 2, 'New plan client ' || i FROM generate_series(1, 200) i;
INSERT INTO yd_card (crd_graphnum, client_id) SELECT '7929' || lpad(i::text, 12, '0'), 92000001 + i % 200 FROM generate_series(1, 400) i;
INSERT INTO yd_transaction (trn_guid, card_num, emt_pos, fil_pos, pos_num, dateof, srv_id)
  SELECT format('{%s-91A5-0000-0000-000000000000}', lpad(i::text, 8, '0')), '7929' || lpad((1 + i % 400)::text, 12, '0'),
         1, 1, i % 300, timestamp '2026-02-01' + i * interval '1 second', 1 FROM generate_series(1, 800) i;
ANALYZE yd_client; ANALYZE yd_card; ANALYZE yd_purse; ANALYZE yd_account; ANALYZE yd_mifare;
ANALYZE yd_transaction; ANALYZE yd_trn_goods; ANALYZE jvr_out_package;
)SQL";

const std::vector<std::string> kLargeTables = {"yd_transaction", "yd_trn_goods"};

class ListPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = test::ConnectYd();
    session_->StartTransaction();
    session_->ExecuteScript(jvr::test::kPlanScansSql);
    session_->ExecuteScript(kSeed);
    session_->Call("JVR_EXPORT_OUT_PACK.ADD_ENTRIES_TO_PACKAGE",
                   db::Params{{"P_PACKAGE_ID", kPackage}, {"P_DATETIME_CREATE", db::Timestamp{2026, 3, 6, 12}}});
    session_->Call("JVR_EXPORT_OUT_PACK.USE_PACKAGE", db::Params{{"P_PACKAGE_ID", kPackage}});
  }
  void TearDown() override {
    if (session_ && session_->InTransaction()) session_->Rollback();
  }

  // The per-row scans of large tables in the plan of `query`.
  std::vector<std::string> PerRowScans(const std::string& query) {
    std::string tables = "{";
    for (const auto& t : kLargeTables) tables += (tables.size() > 1 ? "," : "") + t;
    tables += "}";
    std::vector<std::string> found;
    const db::RowSet rows = session_->Query("SELECT * FROM pg_temp.per_row_seq_scans(:q, CAST(:t AS text[]))",
                                            db::Params{{"q", query}, {"t", tables}});
    for (int i = 0; i < rows.RowCount(); ++i) found.push_back(rows[i][0].AsString());
    return found;
  }

  std::unique_ptr<db::Session> session_;
};

// The check itself finds the fault it looks for: a count of each client's transactions by a
// column that no index covers.
TEST_F(ListPlanTest, CheckNamesASequentialScanInsideACorrelatedSubquery) {
  const auto found = PerRowScans(
      "SELECT c.cln_id, (SELECT count(*) FROM yd_transaction t WHERE t.acc_comment = c.cln_name) "
      "FROM yd_client c WHERE c.cln_id > 92000000");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("Seq Scan on yd_transaction"), std::string::npos) << found[0];
}

TEST_F(ListPlanTest, NoListReadsTheTransactionsOncePerRow) {
  const db::RowSet lists = session_->Query(
      "SELECT p.proname, coalesce((SELECT string_agg(CASE WHEN t = 'text'::regtype THEN quote_literal(:pkg) "
      "ELSE '0' END, ', ') FROM unnest(p.proargtypes::regtype[]) t), '') AS args "
      "FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace AND p.proretset "
      "AND p.proname LIKE 'jvr\\_export\\_out\\_pack\\_\\_get%' ORDER BY 1",
      db::Params{{"pkg", kPackage}});
  ASSERT_GT(lists.RowCount(), 30);
  for (int i = 0; i < lists.RowCount(); ++i) {
    const std::string call = fmt::format("{}({})", lists[i][0].AsString(), lists[i][1].AsString());
    for (const std::string& scan : PerRowScans("SELECT * FROM " + call)) ADD_FAILURE() << call << ": " << scan;
  }
}

}  // namespace
}  // namespace jvr::ydout
