// The plans of the web side's store routines on a database shaped like a large one (many
// issuers, clients, cards, purses, accounts, transactions and their goods lines): no routine
// reads a large table once per record it stores. PL/pgSQL keeps the plans of its statements to
// itself, so the check runs each routine once with auto_explain loaded (nested statements, JSON
// plans handed back as notices) and walks every plan it reports (tests/testutils/PlanCheck.h):
//  - a routine the import calls once per record may not scan a large table at all;
//  - a routine called once per list or package (the set twins, the issuer's and the package's
//    bookkeeping) may scan one, but not inside a per-row loop of its plan;
//  - a referential action or check runs once per row it guards: it may not scan a large table.
// Everything runs in one unit of work that is rolled back, statistics included. auto_explain is
// a superuser's setting: the test connects as the cluster's superuser.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/ConnectParams.h"
#include "tests/testutils/PlanCheck.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webin::test {
namespace {

constexpr const char* kPackage = "{00000000-9177-4000-8000-000000000001}";
constexpr const char* kCard = "7917000000000001";
constexpr const char* kTrnGuid = "{00000001-9177-0000-0000-000000000000}";

// The shape at 1/25 of a large web database: ten issuers with 200 clients each, two cards per
// client with a purse, an account per client, 20 transactions per client (a tenth with goods
// lines), coupons, tags and online cards. The test issuer is the first; its client 1 exists
// twice (plain and loyalty). Then a list of each set-based kind, staged as the import stages it.
constexpr const char* kSeed = R"SQL(
SELECT jvr_exp_utils__ins_emitent_owner_data(91771 + i, 1) FROM generate_series(0, 9) i;
CREATE TEMP TABLE plan_emitent AS
  SELECT emitent_id_web AS id, emitent_number - 91771 AS n FROM jvr_emitent WHERE emitent_number BETWEEN 91771 AND 91780;
INSERT INTO jvr_web_client (emitent_web_id, client_petrol_id, client_petrol_type, client_name)
  SELECT e.id, i, 1, 'Plan client ' || i FROM plan_emitent e, generate_series(1, 200) i;
INSERT INTO jvr_web_client (emitent_web_id, client_petrol_id, client_petrol_type, is_tqn)
  SELECT id, 1, 1, 1 FROM plan_emitent WHERE n = 0;
CREATE TEMP TABLE plan_client AS
  SELECT client_web_id AS id, emitent_web_id AS emitent, row_number() OVER (ORDER BY client_web_id) AS n
    FROM jvr_web_client WHERE emitent_web_id IN (SELECT id FROM plan_emitent) AND is_tqn = 0;
INSERT INTO jvr_web_card (card_num, client_web_id, emitent_web_id)
  SELECT '7917' || lpad((c.n + 2000 * k)::text, 12, '0'), c.id, c.emitent FROM plan_client c, generate_series(0, 1) k;
INSERT INTO jvr_web_purse (emitent_web_id, card_num, service_petrol_id)
  SELECT emitent_web_id, card_num, 1 FROM jvr_web_card WHERE card_num LIKE '7917%';
INSERT INTO jvr_web_account (client_web_id, service_petrol_id, emitent_web_id) SELECT id, 1, emitent FROM plan_client;
INSERT INTO jvr_web_transaction (trn_guid, emitent_web_id, client_web_id, card_number, date_of)
  SELECT format('{%s-9177-0000-0000-000000000000}', lpad((c.n + 2000 * k)::text, 8, '0')), c.emitent, c.id,
         '7917' || lpad(c.n::text, 12, '0'), timestamp '2026-01-01' + (c.n + 2000 * k) * interval '1 minute'
    FROM plan_client c, generate_series(0, 19) k;
INSERT INTO jvr_web_trn_goods (guid_139, ibs_guid, gds_code)
  SELECT trn_guid, 'G' || trn_guid, 'X' FROM jvr_web_transaction WHERE trn_guid LIKE '{%0-9177-%';
INSERT INTO jvr_web_coupon (vc_guid, vc_number, card_number)
  SELECT 'PLAN-VC-' || i, 'N' || i, '7917' || lpad((1 + i % 2000)::text, 12, '0') FROM generate_series(1, 4000) i;
INSERT INTO jvr_web_card_mifare (card_num, mifare_card_num) SELECT card_num, 'M' || card_num FROM jvr_web_card
  WHERE card_num LIKE '7917%';
INSERT INTO jvr_web_client_mifare (client_web_id, mifare_card_num) SELECT id, 'M' || id FROM plan_client;
INSERT INTO jvr_web_onl_card (card_num, onl_client_id) SELECT card_num, 'ONL' || client_web_id FROM jvr_web_card
  WHERE card_num LIKE '7917%';
INSERT INTO jvr_package_import (package_id, emitent_id_web)
  SELECT '{00000000-9177-4000-8000-00000000000' || n || '}', id FROM plan_emitent WHERE n < 2;
ANALYZE jvr_emitent; ANALYZE jvr_web_client; ANALYZE jvr_web_card; ANALYZE jvr_web_purse; ANALYZE jvr_web_account;
ANALYZE jvr_web_transaction; ANALYZE jvr_web_trn_goods; ANALYZE jvr_web_coupon; ANALYZE jvr_web_card_mifare;
ANALYZE jvr_web_client_mifare; ANALYZE jvr_web_onl_card; ANALYZE jvr_package_import;

CREATE TEMP TABLE jvr_exp_new_client_row_stage OF jvr_exp_new_client_row;
INSERT INTO jvr_exp_new_client_row_stage (p_emitent_id_web, p_jvr_id, p_jvr_type, p_jvr_name)
  SELECT e.id, 150 + i, 1, 'Staged ' || i FROM plan_emitent e, generate_series(1, 100) i WHERE e.n = 0;
CREATE TEMP TABLE jvr_exp_trn_row_stage OF jvr_exp_trn_row;
INSERT INTO jvr_exp_trn_row_stage (p_emitent_web_id, p_client_web_id, p_jvr_trn_guid, p_jvr_card_number, p_jvr_date_of)
  SELECT c.emitent, c.id, format('{%s-9177-5000-0000-000000000000}', lpad(i::text, 8, '0')),
         '7917' || lpad(c.n::text, 12, '0'), timestamp '2026-02-01' + i * interval '1 minute'
    FROM generate_series(1, 300) i JOIN plan_client c ON c.n = 1 + i % 200;
ANALYZE jvr_exp_new_client_row_stage; ANALYZE jvr_exp_trn_row_stage;
)SQL";

const std::vector<std::string> kLargeTables = {
    "jvr_web_client",    "jvr_web_card",   "jvr_web_purse",       "jvr_web_account",       "jvr_web_transaction",
    "jvr_web_trn_goods", "jvr_web_coupon", "jvr_web_card_mifare", "jvr_web_client_mifare", "jvr_web_onl_card"};

// Routines the import calls once per list or per package, not once per record.
const std::set<std::string> kOncePerPackage = {
    "jvr_exp_utils__add_file_to_order_list(character varying,integer,integer,timestamp without time zone)",
    "jvr_exp_utils__add_new_package_import(character varying,integer,timestamp without time zone)",
    "jvr_exp_utils__clear_date_on_emitent(integer)",
    "jvr_exp_utils__confirm_package(character varying,timestamp without time zone,integer)",
    "jvr_exp_utils__del_file_from_order_list(character varying)",
    "jvr_exp_utils__file_in_order_list(character varying)",
    "jvr_exp_utils__get_client_map(integer)",
    "jvr_exp_utils__get_emitent_download_order(integer,integer)",
    "jvr_exp_utils__get_first_file_from_order_list()",
    "jvr_exp_utils__ins_emitent_owner_data(integer,integer)",
    "jvr_exp_utils__open_stage(regtype)",
    "jvr_exp_utils__is_package_imported(character varying)",
    "jvr_exp_utils__postpone_file_in_order_list(character varying,character varying,integer,integer)",
    "jvr_exp_utils__set_ad_params(integer,integer,integer)",
    "jvr_exp_utils__set_file_error_in_order_list(character varying,character varying)",
    "jvr_exp_utils__set_last_update(integer)",
    "jvr_exp_utils__set_rfid_params(integer,integer)",
    "jvr_exp_utils__set_status_imported(character varying)",
    "jvr_exp_utils__status_package_request(integer,character varying)",
    "jvr_exp_utils__store_new_client_rows(regclass,bigint)",
    "jvr_exp_utils__store_trn_rows(regclass,bigint)",
};

// A call of each store routine of the import with values of the seeded shape, chosen by the
// parameter's name and type: the test issuer's web id, one of its clients, cards, transactions
// and packages; a staged list for the set twins; 1, "X" or a date otherwise.
constexpr const char* kCalls = R"SQL(
WITH arg AS (
  SELECT p.oid, a.n, lower(a.name) AS name, a.type
    FROM pg_proc p, unnest(p.proargnames, p.proargtypes::oid[]) WITH ORDINALITY a (name, type, n)
   WHERE p.pronamespace = current_schema()::regnamespace AND p.proname LIKE 'jvr\_exp\_utils\_\_%'
     AND a.n <= p.pronargs
)
SELECT p.oid::regprocedure::text,
       format('SELECT %s %s(%s)', CASE WHEN p.proretset THEN '* FROM' ELSE '' END, p.proname, coalesce((
         SELECT string_agg(format('%I => %s', arg.name, CASE
             WHEN arg.type = 'regclass'::regtype THEN quote_literal(stage.name) || '::regclass'
             WHEN arg.type = 'regtype'::regtype THEN quote_literal('jvr_exp_trn_row')
             WHEN arg.name = 'p_expected' THEN format('(SELECT count(*) FROM %s)', stage.name)
             WHEN (SELECT typelem FROM pg_type WHERE oid = arg.type) <> 0 THEN
               format('(SELECT array_agg(CAST(ROW(s.*) AS %1$s)) FROM pg_temp.%1$s_stage s)',
                      format_type((SELECT typelem FROM pg_type WHERE oid = arg.type), NULL))
             WHEN arg.type IN ('integer'::regtype, 'bigint'::regtype, 'smallint'::regtype, 'numeric'::regtype) THEN
               CASE WHEN arg.name ~ 'client_(web_id|id_web)' THEN (SELECT min(c.id) FROM plan_client c JOIN plan_emitent e ON e.id = c.emitent AND e.n = 0)::text
                    WHEN arg.name ~ 'emitent_(web_id|id_web)' THEN (SELECT id FROM plan_emitent WHERE n = 0)::text
                    WHEN arg.name ~ 'emitent_num' THEN '91771'
                    ELSE '1' END
             WHEN arg.type IN ('timestamp without time zone'::regtype, 'date'::regtype) THEN
               quote_literal('2026-01-05') || '::' || format_type(arg.type, NULL)
             WHEN arg.name ~ 'date' THEN quote_literal('2026-01-05')
             WHEN arg.name ~ 'card_num' THEN quote_literal(CAST($1 AS text))
             WHEN arg.name ~ 'guid|quid' THEN quote_literal(CAST($2 AS text))
             WHEN arg.name ~ 'package_id' THEN quote_literal(CAST($3 AS text))
             WHEN arg.name ~ 'onl_client_id' THEN quote_literal('ONL1')
             WHEN arg.name ~ 'file_name' THEN quote_literal('JVRYDExport_9177_plan.dat')
             ELSE quote_literal('X') END), ', ' ORDER BY arg.n)
           FROM arg WHERE arg.oid = p.oid), ''))
  FROM pg_proc p
  -- the staging table of a set twin: its row type is the element type of its array twin
  LEFT JOIN LATERAL (SELECT 'pg_temp.' || format_type(t.typelem, NULL) || '_stage' FROM pg_proc o, pg_type t
                      WHERE o.proname = p.proname AND o.oid <> p.oid AND t.oid = o.proargtypes[0]) stage (name) ON true
 WHERE p.pronamespace = current_schema()::regnamespace AND p.proname LIKE 'jvr\_exp\_utils\_\_%'
   AND p.proname NOT LIKE 'jvr\_exp\_utils\_\_make\_%'
   AND p.proname NOT IN ('jvr_exp_utils__param_names', 'jvr_exp_utils__name_list', 'jvr_exp_utils__upsert_sql',
                         'jvr_exp_utils__parse_price_date')
 ORDER BY 1
)SQL";

// The statements of a referential action or check, which run once per row they guard.
constexpr const char* kScans = R"SQL(
SELECT s FROM pg_temp.seq_scans_in_plan(CAST($1 AS json) -> 'Plan', CAST($2 AS text[]),
         CAST($3 AS boolean) AND NOT (CAST($1 AS json) ->> 'Query Text') ~ '^\s*(SELECT 1 FROM ONLY|DELETE FROM ONLY|UPDATE ONLY)') s
)SQL";

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v)
    throw std::runtime_error(std::string(name) + " is not set: run the tests through scripts/run-tests.sh");
  return v;
}

class StorePlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto t = jvr::test::TestDatabase(jvr::test::Side::Web);
    db::ValidateSchemaName(t.schema);
    conn_ = db::OpenPgConnection(
        db::ConnectParams::ForHost(t.host, t.port, t.dbname, "postgres", Env("JVR_PG_SUPERPASSWORD")));
    ASSERT_EQ(PQstatus(conn_.get()), CONNECTION_OK) << PQerrorMessage(conn_.get());
    PQsetNoticeReceiver(conn_.get(), &StorePlanTest::OnNotice, this);
    Exec("SET client_min_messages = warning");
    Exec("BEGIN");
    Exec("SET LOCAL search_path = " + t.schema + ", oracle, public");
    Exec(jvr::test::kPlanScansSql);
    Exec(kSeed);
    Exec("LOAD 'auto_explain'");
    Exec("SET LOCAL auto_explain.log_nested_statements = on");
    Exec("SET LOCAL auto_explain.log_format = json");
    Exec("SET LOCAL auto_explain.log_level = notice");
    Exec("SET LOCAL auto_explain.log_min_duration = -1");
    Exec("SET LOCAL client_min_messages = notice");
  }
  void TearDown() override {
    if (conn_) PQclear(PQexec(conn_.get(), "ROLLBACK"));
  }

  static void OnNotice(void* self, const PGresult* r) {
    const char* text = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    if (text) static_cast<StorePlanTest*>(self)->notices_.emplace_back(text);
  }

  // Runs `sql`; the server's message when it fails, empty when not.
  std::string TryExec(const std::string& sql, std::vector<std::vector<std::string>>* rows = nullptr,
                      const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p.c_str());
    PGresult* r = params.empty() ? PQexec(conn_.get(), sql.c_str())
                                 : PQexecParams(conn_.get(), sql.c_str(), static_cast<int>(values.size()), nullptr,
                                                values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(r);
    std::string error;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      error = PQresultErrorMessage(r);
    } else if (rows) {
      for (int i = 0; i < PQntuples(r); ++i) {
        std::vector<std::string>& row = rows->emplace_back();
        for (int j = 0; j < PQnfields(r); ++j) row.emplace_back(PQgetvalue(r, i, j));
      }
    }
    PQclear(r);
    return error;
  }
  void Exec(const std::string& sql) {
    const std::string error = TryExec(sql);
    if (!error.empty()) throw std::runtime_error(error + "in: " + sql.substr(0, 200));
  }

  // The sequential scans of large tables that running `call` once shows, "statement: path" each;
  // `oncePerPackage` allows those outside a per-row loop of a statement's plan.
  std::vector<std::string> ScansOf(const std::string& call, bool oncePerPackage) {
    Exec("SAVEPOINT plan_call");
    notices_.clear();
    Exec("SET LOCAL auto_explain.log_min_duration = 0");
    const std::string error = TryExec(call);
    Exec("ROLLBACK TO SAVEPOINT plan_call");  // the setting goes with it
    if (!error.empty()) throw std::runtime_error(call + ": " + error);
    std::string tables = "{";
    for (const auto& t : kLargeTables) tables += (tables.size() > 1 ? "," : "") + t;
    tables += "}";
    std::vector<std::string> found;
    const std::vector<std::string> plans = std::move(notices_);
    for (const std::string& notice : plans) {
      const std::size_t at = notice.find('{');
      if (notice.rfind("duration:", 0) != 0 || at == std::string::npos) continue;
      const std::string plan = notice.substr(at);
      std::vector<std::vector<std::string>> rows;
      const std::string failed = TryExec(kScans, &rows, {plan, tables, oncePerPackage ? "true" : "false"});
      if (!failed.empty()) throw std::runtime_error(failed);
      for (const auto& row : rows) {
        std::vector<std::vector<std::string>> text;
        (void)TryExec("SELECT left(regexp_replace(CAST($1 AS json) ->> 'Query Text', '\\s+', ' ', 'g'), 120)", &text,
                      {plan});
        found.push_back((text.empty() ? std::string() : text[0][0]) + ": " + row[0]);
      }
    }
    return found;
  }

  db::PgConnPtr conn_;
  std::vector<std::string> notices_;
};

// The check sees inside a routine and names the fault it looks for: a routine that looks up
// the transactions by a column that no index covers.
TEST_F(StorePlanTest, CheckNamesASequentialScanInsideARoutine) {
  Exec(R"SQL(CREATE FUNCTION pg_temp.plan_fault(p_comment varchar) RETURNS bigint LANGUAGE plpgsql AS $$
BEGIN
  RETURN (SELECT count(*) FROM jvr_web_transaction WHERE acc_trn_comment = p_comment);
END $$)SQL");
  const auto found = ScansOf("SELECT pg_temp.plan_fault('X')", false);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("Seq Scan on jvr_web_transaction"), std::string::npos) << found[0];
  EXPECT_NE(found[0].find("acc_trn_comment"), std::string::npos) << found[0];
  EXPECT_TRUE(ScansOf("SELECT pg_temp.plan_fault('X')", true).empty());
}

TEST_F(StorePlanTest, NoStoreRoutineReadsALargeTableOncePerRecord) {
  std::vector<std::vector<std::string>> calls;
  const std::string error = TryExec(kCalls, &calls, {kCard, kTrnGuid, kPackage});
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_GT(calls.size(), 50u);
  for (const auto& call : calls) {
    const bool oncePerPackage = kOncePerPackage.count(call[0]) > 0;
    try {
      for (const std::string& scan : ScansOf(call[1], oncePerPackage)) ADD_FAILURE() << call[0] << ": " << scan;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
}  // namespace jvr::webin::test
