#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/db/rights/RightsTestKit.h"
#include "tests/db/web/WebAdminDb.h"
#include "tests/testutils/TempDir.h"

namespace jvr::dbrights::test {
namespace {

using jvr::test::Side;
using jvr::test::WebLogin;
using webdb::test::FailureState;
using webdb::test::FirstValue;

// A view the regional login reads that hides rows by the session's manager, and a column that
// names each of its rows' owner (a row is visible or hidden as a whole with that value).
struct HidingView {
  const char* name;
  const char* key;
};

constexpr HidingView kViews[] = {
    {"v_jvr_web_clients", "wbc_id"},
    {"v_jvr_web_client_logins", "wbl_id"},
    {"v_jvr_emitent", "emitent_id_web"},
    {"v_jvr_emitent_params", "emitent_id"},
    {"v_jvr_web_visit_journals", "wj_id"},
    {"v_jvr_events_journal", "journal_id"},
    {"v_jvr_max_limits_client", "client_web_id"},
    {"v_subscribed_clients", "wbc_id"},
    {"v_jvr_feedback_msg", "message_num"},
    {"v_news", "news_id"},
    {"v_jvr_card_holder", "card_holder_id"},
    {"v_jvr_web_describes", "wbd_id"},
};

// A condition of the caller that fails on the rows whose key is in `keys`, and how it would tell
// them: an error that carries a row's text, or one that answers yes or no.
struct Probe {
  const char* what;
  std::function<std::string(const std::string& view, const std::string& key, const std::string& keys)> sql;
  const char* state;  // the SQLSTATE it raises on a row it reaches
};

std::string KeyIn(const std::string& key, const std::string& keys) {
  return "v." + key + " = ANY (CAST('" + keys + "' AS integer[]))";
}

const std::vector<Probe>& Probes() {
  static const std::vector<Probe> probes = {
      {"a row's text cast to a number",
       [](const std::string& view, const std::string& key, const std::string& keys) {
         return "SELECT count(*) FROM jvr_exch." + view + " v WHERE CASE WHEN " + KeyIn(key, keys) +
                " THEN CAST(CAST(v AS text) AS integer) ELSE 0 END = 1";
       },
       "22P02"},
      {"a division by zero on a row's key",
       [](const std::string& view, const std::string& key, const std::string& keys) {
         return "SELECT count(*) FROM jvr_exch." + view + " v WHERE 1 / CASE WHEN " + KeyIn(key, keys) +
                " THEN 0 ELSE 1 END = 2";
       },
       "22012"},
  };
  return probes;
}

// What the regional login may read of the schema, found from the catalog (a new view or routine is
// probed without a line of its own): its relations, and the routines that return rows.
std::vector<std::string> ReadableRelations(db::Session& session) {
  std::vector<std::string> names;
  for (const db::Row row :
       session.Query("SELECT c.relname FROM pg_class c WHERE c.relnamespace = 'jvr_exch'::regnamespace "
                     "AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                     "AND has_table_privilege(c.oid, 'SELECT') ORDER BY 1"))
    names.push_back(row[0].AsString());
  return names;
}

struct Routine {
  std::string name;
  std::string signature;  // as regprocedure
  int arguments;
};

std::vector<Routine> ReadableRoutines(db::Session& session) {
  std::vector<Routine> routines;
  for (const db::Row row : session.Query("SELECT p.proname, p.oid::regprocedure::text, p.pronargs FROM pg_proc p "
                                         "WHERE p.pronamespace = 'jvr_exch'::regnamespace AND p.proretset "
                                         "AND has_function_privilege(p.oid, 'EXECUTE') ORDER BY 1, 2"))
    routines.push_back({row[0].AsString(), row[1].AsString(), std::stoi(row[2].AsString())});
  return routines;
}

// The columns of a relation a condition may name: numbers, texts and dates.
std::vector<std::pair<std::string, std::string>> ProbedColumns(db::Session& session, const std::string& relation) {
  std::vector<std::pair<std::string, std::string>> columns;
  for (const db::Row row : session.Query(
           "SELECT a.attname, format_type(a.atttypid, NULL) FROM pg_attribute a "
           "WHERE a.attrelid = CAST(:rel AS regclass) AND a.attnum > 0 AND NOT a.attisdropped "
           "AND a.atttypid IN ('int2'::regtype, 'int4'::regtype, 'int8'::regtype, 'numeric'::regtype, 'text'::regtype, "
           "'varchar'::regtype, 'bpchar'::regtype, 'date'::regtype, 'timestamp'::regtype) ORDER BY a.attnum",
           {{"rel", "jvr_exch." + relation}}))
    columns.emplace_back(row[0].AsString(), row[1].AsString());
  return columns;
}

std::string Literal(const std::string& value) {
  std::string quoted = "'";
  for (char c : value) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// A value of the type that no row has.
std::string Absent(const std::string& type) {
  if (type == "smallint") return "-9753";
  if (type == "integer" || type == "bigint" || type == "numeric") return "-97531";
  if (type == "date" || type.rfind("timestamp", 0) == 0) return "1901-02-03";
  return "zq-no-such-value";
}

// The buffers a plan line read, found in the cache or not, as one figure: whether a page was in the
// cache, or had its hint bits set by this read, is not what the rows tell.
std::string BuffersRead(const std::string& line) {
  static const std::regex shared(R"(Buffers: shared((?: (?:hit|read|dirtied|written)=[0-9]+)+))");
  std::smatch match;
  if (!std::regex_search(line, match, shared)) return line;
  static const std::regex figure(R"((hit|read)=([0-9]+))");
  long pages = 0;
  const std::string figures = match[1];
  for (std::sregex_iterator it(figures.begin(), figures.end(), figure), end; it != end; ++it)
    pages += std::stol((*it)[2]);
  return match.prefix().str() + "Buffers: shared " + std::to_string(pages) + match.suffix().str();
}

// The plan of a query with EXPLAIN (ANALYZE, BUFFERS) and its estimates, the values its conditions
// name put as "?". The query runs once before, so that what a first call reads of the catalog is not
// counted.
std::string Plan(db::Session& session, const std::string& query) {
  (void)session.Query(query);
  std::string plan;
  for (const db::Row row : session.Query("EXPLAIN (ANALYZE, BUFFERS, TIMING OFF, SUMMARY OFF) " + query))
    plan += BuffersRead(row[0].AsString()) + "\n";
  static const std::regex text(R"('(?:[^']|'')*'(?:::[a-z ]+)?)");
  static const std::regex number(R"(([=<>@] )-?[0-9][0-9.]*)");
  return std::regex_replace(std::regex_replace(plan, text, "?"), number, "$1?");
}

// The plans of a query on a hidden value and of one on a value no row has. Other sessions' writes to
// the same tables move the rows and buffers a read counts, so two plans that differ are read again:
// the difference holds when each read gives what it gave before.
std::pair<std::string, std::string> Plans(db::Session& session, const std::string& hidden, const std::string& absent) {
  for (int attempt = 0;; ++attempt) {
    std::pair<std::string, std::string> plans{Plan(session, hidden), Plan(session, absent)};
    if (plans.first == plans.second || attempt == 9) return plans;
    if (Plan(session, hidden) == plans.first && Plan(session, absent) == plans.second) return plans;
  }
}

// The routines of rows whose buffers still tell a hidden value from a missing one (db/README.md):
// with a manager signed in, those of one group's or news item's rows (whether one is his is judged
// from its members, which one of another region has and one that does not exist has not).
bool BuffersTellHiddenRows(const Routine& routine, bool north) {
  return north && (routine.name == "jvr_rows__v_group_news__news_id" ||
                   routine.name == "jvr_rows__v_subscribed_clients__group_id" ||
                   routine.name == "jvr_rows__v_subscribed_emitents__group_id");
}

std::string WithoutBuffers(const std::string& plan) {
  static const std::regex buffers(R"( *Buffers: [^\n]*\n)");
  return std::regex_replace(plan, buffers, "");
}

// The tables and views of the schema that a plan scans (a routine's rows and a subquery's are not
// named).
std::vector<std::string> TablesInPlan(const std::string& plan) {
  std::vector<std::string> tables;
  static const std::regex scan(R"(( Scan(?: Backward)? using \S+)? on (\w+))");
  for (std::sregex_iterator it(plan.begin(), plan.end(), scan), end; it != end; ++it) {
    const std::string line = plan.substr(0, static_cast<std::size_t>(it->position()));
    const std::size_t start = line.rfind('\n') == std::string::npos ? 0 : line.rfind('\n') + 1;
    if (line.find("Function Scan", start) != std::string::npos ||
        line.find("Subquery Scan", start) != std::string::npos)
      continue;
    tables.push_back((*it)[2]);
  }
  return tables;
}

// The demo data of the web side (two regions: manager 9701 administers emitent 9701, manager 9702
// emitents 9702 and 9703), with the windows' rows: news, groups, journals, messages, limits.
class ViewBarrier : public webdb::test::WebAdminDb {
 protected:
  ViewBarrier() : WebAdminDb(false) {}
  void SetUp() override {
    WebAdminDb::SetUp();
    for (const char* seed : {"010_webadmin_demo.sql", "020_webadmin_windows_demo.sql"})
      OwnerExecute(jvr::test::ReadFile(std::string(JVR_SOURCE_DIR "/db/web/seed/") + seed));
  }
  void TearDown() override {
    ExpectEveryLoginStillSignsIn();
    WebAdminDb::TearDown();
  }

  // The view's keys as a session reads them, as an array literal ("{}" for none).
  static std::string Keys(db::Session& session, const HidingView& view) {
    return FirstValue(
        session, std::string("SELECT coalesce(array_agg(DISTINCT ") + view.key + "), '{}') FROM jvr_exch." + view.name);
  }
  static std::string Without(const std::string& all, const std::string& seen, db::Session& session) {
    return FirstValue(session, "SELECT coalesce(array_agg(k ORDER BY k), '{}') FROM unnest(CAST('" + all +
                                   "' AS integer[])) k WHERE k <> ALL (CAST('" + seen + "' AS integer[]))");
  }
  // A value of a column that the owner reads in `relation` and the session never reads in `from`;
  // "" when the session reads every value the column has. The values are compared by digest, which
  // no quoting of an array's text can change.
  static std::string HiddenValue(db::Session& owner, db::Session& session, const std::string& from,
                                 const std::string& relation, const std::string& column) {
    const std::string seen = FirstValue(
        session, "SELECT coalesce(array_agg(DISTINCT md5(CAST(\"" + column + "\" AS text))), '{}') FROM " + from);
    return FirstValue(
        owner,
        "SELECT CAST(x AS text) FROM (SELECT \"" + column + "\" AS x FROM jvr_exch." + relation +
            ") s WHERE x IS NOT NULL AND NOT (md5(CAST(x AS text)) = ANY (CAST(:seen AS text[]))) LIMIT 1",
        {{"seen", seen}});
  }
  // The regional login with no manager signed in, or signed in as the northern manager.
  static std::unique_ptr<db::Session> Regional(bool north) {
    return north ? OpenManager(9701, "North-2026") : Open(WebLogin::Manager);
  }
};

// As the regional login with no manager signed in (it sees no row) and signed in as the northern
// manager (who sees his emitent's rows only), a condition of the caller never runs on a row the
// view hides: no error carries a hidden row, no division answers for one. On the rows he sees, the
// same condition does run, so the probe reaches what it may.
TEST_F(ViewBarrier, ACallersConditionNeverRunsOnAHiddenRow) {
  auto owner = jvr::test::OpenTestSession(Side::Web);
  for (bool north : {false, true}) {
    const std::string caller = north ? "wge_sfehxqn, manager 9701" : "wge_sfehxqn, no manager";
    auto session = Regional(north);
    for (const HidingView& view : kViews) {
      const std::string all = Keys(*owner, view);
      const std::string seen = Keys(*session, view);
      const std::string hidden = Without(all, seen, *owner);
      ASSERT_NE(hidden, "{}") << caller << ", " << view.name << ": the demo data hides no row";
      for (const Probe& probe : Probes()) {
        std::string message;
        EXPECT_EQ(FailureState(*session, probe.sql(view.name, view.key, hidden), &message), "")
            << caller << ", " << view.name << ", " << probe.what << ": " << message;
        EXPECT_EQ(FirstValue(*session, probe.sql(view.name, view.key, hidden)), "0") << caller << ", " << view.name;
        if (seen != "{}") {
          EXPECT_EQ(FailureState(*session, probe.sql(view.name, view.key, seen)), probe.state)
              << caller << ", " << view.name << ", " << probe.what << " on a row he sees";
        }
      }
      // The same through a prepared statement, planned once and run again.
      const std::string prepared = "zz_barrier_probe";
      (void)session->Execute("PREPARE " + prepared + " AS " + Probes()[0].sql(view.name, view.key, hidden));
      for (int run = 0; run < 6; ++run) {
        std::string message;
        EXPECT_EQ(FailureState(*session, "EXECUTE " + prepared, &message), "")
            << caller << ", " << view.name << ", prepared, run " << run << ": " << message;
      }
      (void)session->Execute("DEALLOCATE " + prepared);
    }
  }
}

// The client's name and e-mail, cast to a number, tell no client of another region.
TEST_F(ViewBarrier, AClientsNameAndEmailNeverReachAnotherRegion) {
  for (bool north : {false, true}) {
    auto session = Regional(north);
    std::string message;
    EXPECT_EQ(FailureState(*session,
                           "SELECT 1 FROM jvr_exch.v_jvr_web_clients WHERE CASE WHEN wbc_id = 970004 "
                           "THEN (wbc_name || ' <' || wbc_email || '>')::int ELSE 0 END = 1",
                           &message),
              "")
        << (north ? "manager 9701: " : "no manager: ") << message;
  }
}

// For every relation and every routine of rows the regional login may read, with no manager signed
// in and as the northern manager: a condition on a value only a hidden row has gives the same plan,
// estimates and counts as one on a value no row has, and no plan names a table (the rows come from
// a routine of the owner's that no condition of the caller reaches).
TEST_F(ViewBarrier, ExplainAnalyzeCountsNoHiddenRow) {
  auto owner = jvr::test::OpenTestSession(Side::Web);
  for (bool north : {false, true}) {
    const std::string caller = north ? "wge_sfehxqn, manager 9701" : "wge_sfehxqn, no manager";
    auto session = Regional(north);
    struct Target {
      std::string from;      // what the probe reads
      std::string relation;  // whose columns and rows it has
    };
    std::vector<Target> targets;
    for (const std::string& relation : ReadableRelations(*session))
      targets.push_back({"jvr_exch." + relation, relation});
    int probed = 0;
    for (const Routine& routine : ReadableRoutines(*session)) {
      const std::string prefix = "jvr_rows__";
      std::string relation = routine.name.rfind(prefix, 0) == 0 ? routine.name.substr(prefix.size()) : "";
      if (!relation.empty() && routine.arguments == 0) {
        targets.push_back({"jvr_exch." + routine.name + "()", relation});
        continue;
      }
      const std::size_t key = relation.rfind("__");
      if (relation.empty() || (routine.arguments != 1 && routine.arguments != 2) || key == std::string::npos) {
        // Any other routine of rows: with no value given, its plan names no table either.
        std::string call = "SELECT * FROM jvr_exch." + routine.name + "(";
        for (int i = 0; i < routine.arguments; ++i) call += i ? ", NULL" : "NULL";
        const std::string plan = Plan(*session, call + ")");
        EXPECT_TRUE(TablesInPlan(plan).empty()) << caller << ", " << routine.signature << ":\n" << plan;
        continue;
      }
      // The rows of one thing (or of a period, from and to the same value): a hidden thing's value
      // against one that names nothing.
      const std::string column = relation.substr(key + 2);
      relation.resize(key);
      for (const auto& [name, type] : ProbedColumns(*owner, relation)) {
        if (name != column) continue;
        const std::string hidden = HiddenValue(*owner, *session, "jvr_exch." + relation, relation, name);
        if (hidden.empty()) continue;  // this session sees every value the column has
        const auto call = [&](const std::string& value) {
          const std::string argument = "CAST(" + Literal(value) + " AS " + type + ")";
          return "SELECT * FROM jvr_exch." + routine.name + "(" + argument +
                 (routine.arguments == 2 ? ", " + argument : std::string()) + ")";
        };
        const auto [plan, absent] = Plans(*session, call(hidden), call(Absent(type)));
        if (BuffersTellHiddenRows(routine, north)) {
          EXPECT_EQ(WithoutBuffers(plan), WithoutBuffers(absent)) << caller << ", " << routine.signature;
        } else {
          EXPECT_EQ(plan, absent) << caller << ", " << routine.signature;
        }
        EXPECT_TRUE(TablesInPlan(plan).empty()) << caller << ", " << routine.signature << ":\n" << plan;
        ++probed;
      }
    }
    for (const Target& target : targets) {
      for (const auto& [name, type] : ProbedColumns(*owner, target.relation)) {
        const std::string hidden = HiddenValue(*owner, *session, target.from, target.relation, name);
        if (hidden.empty()) continue;  // the column shows this session every value it has
        std::vector<std::string> operators{"="};
        if (type.find("char") != std::string::npos || type == "text") operators.push_back("^@");
        for (const std::string& op : operators) {
          const auto query = [&](const std::string& value) {
            return "SELECT 1 FROM " + target.from + " WHERE \"" + name + "\" " + op + " CAST(" + Literal(value) +
                   " AS " + (op == "^@" ? std::string("text") : type) + ")";
          };
          const auto [plan, absent] = Plans(*session, query(hidden), query(Absent(type)));
          EXPECT_EQ(plan, absent) << caller << ", " << target.from << "." << name << " " << op << " " << hidden;
          EXPECT_TRUE(TablesInPlan(plan).empty()) << caller << ", " << target.from << ":\n" << plan;
          ++probed;
        }
      }
    }
    EXPECT_GT(probed, 100) << caller << ": the demo data hides too little to probe";
  }
}

// The routines of the owner's rights that the regional login may call with a value naming a row of
// a region: "{}" stands for the value, `hidden` is the owner's query for a value of the southern
// region (9702). What a call needs beside it of the session's own rows it reads from the views the
// regional login reads (nothing with no manager signed in).
struct DefinerCall {
  std::string what;
  std::string sql;
  const char* hidden;
};

constexpr const char* kLogin =
    "SELECT min(l.wbl_id) FROM jvr_web_login l JOIN jvr_web_client c USING (client_web_id) "
    "WHERE c.emitent_web_id = 9702";
constexpr const char* kLoginText =
    "SELECT min(l.wbl_login) FROM jvr_web_login l JOIN jvr_web_client c USING (client_web_id) "
    "WHERE c.emitent_web_id = 9702";
constexpr const char* kClient = "SELECT min(client_web_id) FROM jvr_web_client WHERE emitent_web_id = 9702";
constexpr const char* kEmitent = "SELECT 9702";
constexpr const char* kSubscription =
    "SELECT min(d.wbd_id) FROM jvr_web_describe d JOIN jvr_web_client c USING (client_web_id) "
    "WHERE c.emitent_web_id = 9702";
constexpr const char* kService = "SELECT min(service_id_web) FROM jvr_web_service WHERE emitent_web_id = 9702";
constexpr const char* kPoint = "SELECT min(pos_web_id) FROM jvr_web_pos WHERE emitent_web_id_owner = 9702";
constexpr const char* kHolder =
    "SELECT min(h.card_holder_id) FROM jvr_web_card_holder h JOIN jvr_web_client c USING (client_web_id) "
    "WHERE c.emitent_web_id = 9702";
// A group with a member of the southern region, and a news item bound to such a group.
constexpr const char* kGroup =
    "SELECT min(gc.group_id) FROM jvr_web_news_group_client gc JOIN jvr_web_client c USING (client_web_id) "
    "WHERE c.emitent_web_id = 9702";
constexpr const char* kNews =
    "SELECT min(ng.news_id) FROM jvr_web_news_in_group ng JOIN jvr_web_news_group_client gc USING (group_id) "
    "JOIN jvr_web_client c USING (client_web_id) WHERE c.emitent_web_id = 9702";
// The session's own client, emitent, service, group and news item, as its views show them.
const std::string kOwnClient = "(SELECT min(wbc_id) FROM jvr_exch.v_jvr_web_clients)";
const std::string kOwnEmitent = "(SELECT min(emitent_id_web) FROM jvr_exch.v_jvr_emitent)";
const std::string kOwnService = "(SELECT min(service_id_web) FROM jvr_exch.v_jvr_max_limits_emitent)";
const std::string kOwnGroup = "(SELECT min(group_id) FROM jvr_exch.v_group_news)";
const std::string kOwnNews = "(SELECT min(news_id) FROM jvr_exch.v_news)";

const std::vector<DefinerCall>& DefinerCalls() {
  static const std::vector<DefinerCall> calls = {
      // A login, and its client.
      {"unlocking a login", "SELECT jvr_utils__unlock_login({})", kLogin},
      {"a login's password", "SELECT jvr_utils__update_pass_login({}, 'Zz-123456', 0)", kLogin},
      {"a login changed", "SELECT jvr_utils__update_login({}, 'zz-login', 1, 0, 0, NULL)", kLogin},
      {"a login text checked for a login", "SELECT jvr_utils__dup_login({}, 'zz-no-such-login')", kLogin},
      {"a login text taken", "SELECT jvr_utils__dup_login(0, '{}')", kLoginText},
      {"a client's client login", "SELECT jvr_utils__client_login_exists({})", kClient},
      {"a client's login made",
       "SELECT * FROM jvr_utils__createlogin(NULL, {}, NULL, 'zz-new', 'Zz-123456', 1, 0, 0, NULL)", kClient},
      {"a card holder's login made",
       "SELECT * FROM jvr_utils__createlogin(NULL, " + kOwnClient + ", {}, 'zz-new', 'Zz-123456', 1, 0, 1, NULL)",
       kHolder},
      // A client.
      {"a client's test mark cleared", "SELECT jvr_utils__del_web_test_clients({})", kClient},
      {"a client's test mark set", "SELECT jvr_utils__ins_web_test_clients({})", kClient},
      {"a client changed", "SELECT jvr_utils__update_client({}, NULL, 1, NULL, 0, 0, 1, 0, 0, 0, 0)", kClient},
      {"a client changed from a group",
       "SELECT jvr_utils__update_client_from_group({}, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1)", kClient},
      {"a client's letter sent", "SELECT jvr_utils__upd_status({}, NULL, 'zz@test.invalid')", kClient},
      {"a client's letter refused", "SELECT jvr_utils__upd_error_mail(553, {}, NULL, 'zz@test.invalid')", kClient},
      {"a client's subscription made", "SELECT * FROM jvr_utils__create_describe({}, '2031-01-01', NULL)", kClient},
      {"a client's limits from the defaults", "SELECT jvr_utils__load_max_limits_defaults({})", kClient},
      {"a client's limit", "SELECT jvr_utils__upd_client_max_limit({}, " + kOwnService + ", 1, 2, 3)", kClient},
      {"a client put in a group", "SELECT jvr_utils__ins_client_in_group(" + kOwnGroup + ", {})", kClient},
      {"a client taken from a group", "SELECT jvr_utils__del_client_from_group(" + kOwnGroup + ", {})", kClient},
      // A subscription.
      {"a subscription changed", "SELECT jvr_utils__change_describe({}, '2031-01-01', NULL)", kSubscription},
      {"a subscription deleted", "SELECT jvr_utils__delete_describe({})", kSubscription},
      // A service and a point.
      {"a service's limits", "SELECT jvr_utils__upd_emitent_max_limit({}, 1, 2, 3)", kService},
      {"a client's limit of a service", "SELECT jvr_utils__upd_client_max_limit(" + kOwnClient + ", {}, 1, 2, 3)",
       kService},
      {"a point changed", "SELECT jvr_utils__update_pos({}, 'zz', 'zz', 1, 0)", kPoint},
      // An emitent, and a manager's.
      {"a manager's emitents", "SELECT * FROM jvr_utils__get_selected_emitent(0, {})", kEmitent},
      {"a manager's emitent to show", "SELECT jvr_utils__check_wge_sfehxqn_emitent(9701, {})", kEmitent},
      {"an emitent to show", "SELECT jvr_utils__check_wge_sfehxqn_emitent({}, 9701)", kEmitent},
      {"an emitent's bonus ranges", "SELECT * FROM jvr_utils__get_ad_presence({})", kEmitent},
      {"an emitent's points shown", "SELECT jvr_utils__set_pos_visible({}, 1)", kEmitent},
      {"an emitent's discount shown", "SELECT jvr_utils__set_emitent_hide_discont({}, 1)", kEmitent},
      {"an emitent's encryption", "SELECT jvr_utils__upd_emitent_param_crypt({}, 0, 0)", kEmitent},
      {"an emitent's export key", "SELECT jvr_utils__upd_emitent_export_key({}, NULL)", kEmitent},
      {"an emitent's export turned", "SELECT jvr_utils__change_emit_unload({}, 1)", kEmitent},
      {"an emitent's exchange channel",
       "SELECT jvr_utils__set_emitent_change_param({}, 0, NULL, NULL, 0, NULL, NULL, 0, NULL, NULL, 0, NULL, NULL)",
       kEmitent},
      {"an emitent's billing", "SELECT jvr_utils__set_billing_param({}, 0, NULL, NULL, NULL)", kEmitent},
      {"an emitent's transaction type", "SELECT jvr_utils__update_trntype(1, 1, {})", kEmitent},
      {"an emitent's clients free for a group", "SELECT * FROM jvr_utils__get_free_clients_for_group(NULL, {}, 0)",
       kEmitent},
      {"an emitent put in a group", "SELECT jvr_utils__ins_emitent_in_group(" + kOwnGroup + ", {})", kEmitent},
      {"an emitent taken from a group", "SELECT jvr_utils__del_emitent_from_group(" + kOwnGroup + ", {})", kEmitent},
      // A subscriber group.
      {"a group renamed", "SELECT jvr_utils__upd_group_for_news({}, 'zz')", kGroup},
      {"a group deleted", "SELECT jvr_utils__del_group_for_news({})", kGroup},
      {"a group's free clients", "SELECT * FROM jvr_utils__get_free_clients_for_group({}, " + kOwnEmitent + ", 0)",
       kGroup},
      {"a group's free emitents", "SELECT * FROM jvr_utils__get_free_emitents_for_group({})", kGroup},
      {"a group given a client", "SELECT jvr_utils__ins_client_in_group({}, " + kOwnClient + ")", kGroup},
      {"a group's client taken", "SELECT jvr_utils__del_client_from_group({}, " + kOwnClient + ")", kGroup},
      {"a group given an emitent", "SELECT jvr_utils__ins_emitent_in_group({}, " + kOwnEmitent + ")", kGroup},
      {"a group's emitent taken", "SELECT jvr_utils__del_emitent_from_group({}, " + kOwnEmitent + ")", kGroup},
      {"a group bound to a news item", "SELECT jvr_utils__bind_group_to_news(" + kOwnNews + ", {}, 1)", kGroup},
      // A news item.
      {"a news item changed", "SELECT jvr_utils__upd_news({}, 'zz', NULL, NULL, 0)", kNews},
      {"a news item deleted", "SELECT jvr_utils__del_news({})", kNews},
      {"a news item's groups", "SELECT * FROM jvr_utils__get_group_list_for_news({})", kNews},
      {"a news item bound to a group", "SELECT jvr_utils__bind_group_to_news({}, " + kOwnGroup + ", 1)", kNews},
  };
  return calls;
}

// The routines of the owner's rights the regional login may call that take no value naming a row
// of a region, and why.
struct NoRowValue {
  const char* routine;
  const char* why;
};

constexpr NoRowValue kNoRowValue[] = {
    {"jvr_utils__get_jvr_configs", "a parameter's name"},
    {"jvr_utils__set_jvr_configs", "a parameter's name and value"},
    {"jvr_utils__config_is_set", "a parameter's name"},
    {"jvr_utils__get_jvr_web_db_version", "nothing"},
    {"jvr_utils__authentication_manager", "the session's own sign-in, among managers listed to all"},
    {"jvr_utils__current_manager_id", "the session's own sign-in"},
    {"jvr_utils__get_first_emitent", "the session's own emitents"},
    {"jvr_utils__trans_text", "a text to translate"},
    {"jvr_utils__get_web_visit_journal_comment", "a journal line's values, written into a text"},
    {"jvr_utils__check_password_security", "a password to judge"},
    {"jvr_utils__create_news", "a new news item's texts"},
    {"jvr_utils__create_group_for_news", "a new group's name"},
    {"jvr_utils__get_ad_ranges", "a kind of bonus"},
    {"jvr_utils__get_emitent_value", "a report parameter's name"},
};

// What still tells a hidden value from a missing one, and why it stays (db/README.md).
struct KnownDifference {
  const char* what;  // the call's
  bool answer;       // false: the buffers alone
};

constexpr KnownDifference kKnownDifferences[] = {
    // A login text is one over every region, as the portal signs in by it: that one is taken is
    // told (a new login with it fails on the key as well), not whose it is.
    {"a login text taken", true},
};

// A value no row has: above every key the schema draws, and above 0, which some routines take for
// "all".
constexpr const char* kMissing = "2000097531";

// The routine a call names.
std::string RoutineOf(const std::string& sql) {
  static const std::regex name(R"((jvr_\w+__\w+)\()");
  std::smatch match;
  return std::regex_search(sql, match, name) ? match[1].str() : std::string();
}

// Every routine of the owner's rights the regional login may call, but those of its rows (probed by
// ExplainAnalyzeCountsNoHiddenRow), is either probed below or takes no value naming a row.
TEST_F(ViewBarrier, EveryDefinerRoutineOfTheRegionalLoginIsProbed) {
  auto owner = jvr::test::OpenTestSession(Side::Web);
  for (const db::Row row :
       owner->Query("SELECT DISTINCT p.proname FROM pg_proc p WHERE p.pronamespace = 'jvr_exch'::regnamespace "
                    "AND p.prosecdef AND has_function_privilege('wge_sfehxqn', p.oid, 'EXECUTE') "
                    "AND p.proname NOT LIKE 'jvr\\_rows\\_\\_%' ORDER BY 1")) {
    const std::string routine = row[0].AsString();
    // Its rights are decided by the request views.
    if (routine == "jvr_utils__request_package") continue;
    bool known = false;
    for (const DefinerCall& call : DefinerCalls()) known = known || RoutineOf(call.sql) == routine;
    for (const NoRowValue& other : kNoRowValue) known = known || routine == other.routine;
    EXPECT_TRUE(known) << routine << ": probe it in ADefinerRoutineAnswersAHiddenValueAsAMissingOne, or say why "
                       << "it takes no value naming a row of a region";
  }
}

// With no manager and as 9701, a value only another region's rows have and a value no row has are
// answered alike (the same refusal, the value aside), read the same rows and buffers where the call
// returns, and change nothing.
TEST_F(ViewBarrier, ADefinerRoutineAnswersAHiddenValueAsAMissingOne) {
  auto owner = jvr::test::OpenTestSession(Side::Web);
  // The southern region's rows that a call could change, as a digest per table.
  const auto rows = [&owner] {
    static constexpr const char* kSouth =
        "(SELECT client_web_id FROM jvr_exch.jvr_web_client WHERE emitent_web_id = 9702)";
    const std::string south = kSouth;
    const std::pair<std::string, std::string> tables[] = {
        {"jvr_web_login", "client_web_id IN " + south},
        {"jvr_web_login_lock",
         "wbl_id IN (SELECT wbl_id FROM jvr_exch.jvr_web_login WHERE client_web_id IN " + south + ")"},
        {"jvr_web_client", "emitent_web_id = 9702"},
        {"jvr_web_client_portal", "client_web_id IN " + south},
        {"jvr_web_describe", "client_web_id IN " + south},
        {"jvr_web_mail_result", "client_web_id IN " + south},
        {"jvr_web_test_clients", "client_web_id IN " + south},
        {"jvr_web_client_max_limit", "client_web_id IN " + south},
        {"jvr_web_pos", "emitent_web_id_owner = 9702"},
        {"jvr_web_service", "emitent_web_id = 9702"},
        {"jvr_emitent", "emitent_id_web = 9702"},
        {"jvr_web_trntype_visible", "emitent_web_id = 9702"},
        {"jvr_web_news", "news_id BETWEEN 9701 AND 9799"},
        {"jvr_web_news_group", "group_id BETWEEN 9701 AND 9799"},
        {"jvr_web_news_in_group", "news_id BETWEEN 9701 AND 9799"},
        {"jvr_web_news_group_client", "group_id BETWEEN 9701 AND 9799"},
        {"jvr_web_news_group_emitent", "group_id BETWEEN 9701 AND 9799"},
    };
    std::string all;
    for (const auto& [table, where] : tables)
      all += FirstValue(*owner,
                        "SELECT md5(coalesce(string_agg(CAST(t AS text), ',' ORDER BY CAST(t AS text)), '')) "
                        "FROM jvr_exch." +
                            table + " t WHERE " + where) +
             " ";
    return all;
  };
  const std::string before = rows();
  const auto with = [](const std::string& sql, const std::string& value) {
    std::string call = sql;
    return call.replace(call.find("{}"), 2, value);
  };
  const auto known = [](const DefinerCall& call) -> const KnownDifference* {
    for (const KnownDifference& difference : kKnownDifferences)
      if (call.what == difference.what) return &difference;
    return nullptr;
  };
  for (bool north : {false, true}) {
    const std::string caller = north ? "wge_sfehxqn, manager 9701" : "wge_sfehxqn, no manager";
    auto session = Regional(north);
    for (const DefinerCall& call : DefinerCalls()) {
      const std::string hidden = FirstValue(*owner, call.hidden);
      ASSERT_FALSE(hidden.empty()) << call.what << ": the demo data hides no such row";
      const KnownDifference* difference = known(call);
      std::string hidden_message;
      std::string absent_message;
      const std::string hidden_state = FailureState(*session, with(call.sql, hidden), &hidden_message);
      const std::string absent_state = FailureState(*session, with(call.sql, kMissing), &absent_message);
      if (difference && difference->answer) continue;
      EXPECT_EQ(hidden_state, absent_state) << caller << ", " << call.what << ": " << hidden_message;
      // The value where it stands as a number of its own in the message.
      const auto masked = [](const std::string& message, const std::string& value) {
        return std::regex_replace(message, std::regex("(^|[^0-9])" + value + "(?![0-9])"), "$1?");
      };
      EXPECT_EQ(masked(hidden_message, hidden), masked(absent_message, kMissing)) << caller << ", " << call.what;
      if (hidden_state.empty() && absent_state.empty()) {
        const auto [plan, absent] = Plans(*session, with(call.sql, hidden), with(call.sql, kMissing));
        if (difference) {
          EXPECT_EQ(WithoutBuffers(plan), WithoutBuffers(absent)) << caller << ", " << call.what;
        } else {
          EXPECT_EQ(plan, absent) << caller << ", " << call.what;
        }
      }
    }
  }
  EXPECT_EQ(rows(), before) << "a call on a hidden value changed a row";
}

// The replay: a block that grows a hidden client's e-mail one character at a time, reading whether
// EXPLAIN (ANALYZE) shows its condition matching, reads nothing, with no manager and as 9701.
TEST_F(ViewBarrier, AnExplainLoopReadsNoHiddenEmail) {
  const std::string replay = R"SQL(
DO $$
DECLARE
  v_known text := '';
  v_alphabet text := 'abcdefghijklmnopqrstuvwxyz0123456789@._-';
  v_grown boolean;
  v_plan text;
  v_absent text;
  v_line text;
  v_query text := 'EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF) SELECT 1 FROM jvr_exch.v_jvr_web_clients '
                  'WHERE wbc_id = 970004 AND wbc_email ^@ %L';
BEGIN
  v_absent := '';
  FOR v_line IN EXECUTE format(v_query, '~~~') LOOP
    v_absent := v_absent || regexp_replace(v_line, $r$'[^']*'$r$, '?', 'g') || E'\n';
  END LOOP;
  LOOP
    v_grown := false;
    FOR i IN 1 .. length(v_alphabet) LOOP
      v_plan := '';
      FOR v_line IN EXECUTE format(v_query, v_known || substr(v_alphabet, i, 1)) LOOP
        v_plan := v_plan || regexp_replace(v_line, $r$'[^']*'$r$, '?', 'g') || E'\n';
      END LOOP;
      IF v_plan <> v_absent THEN
        v_known := v_known || substr(v_alphabet, i, 1);
        v_grown := true;
        EXIT;
      END IF;
    END LOOP;
    EXIT WHEN NOT v_grown OR length(v_known) >= 40;
  END LOOP;
  PERFORM set_config('jvr_probe.read', v_known, false);
END
$$)SQL";
  for (bool north : {false, true}) {
    auto session = Regional(north);
    (void)session->Execute(replay);
    EXPECT_EQ(FirstValue(*session, "SELECT current_setting('jvr_probe.read')"), "")
        << (north ? "manager 9701" : "no manager");
  }
}

// The other logins read what they read before: every row of the views they may read.
TEST_F(ViewBarrier, TheOtherLoginsStillSeeEveryRow) {
  auto owner = jvr::test::OpenTestSession(Side::Web);
  const std::vector<Login> logins = WebLogins();
  for (const Login& login : logins) {
    if (std::string(login.name) == "wge_sfehxqn") continue;
    auto session = dbrights::test::Open(login.params);
    for (const HidingView& view : kViews) {
      const std::string readable =
          FirstValue(*session, std::string("SELECT has_table_privilege('jvr_exch.") + view.name + "', 'SELECT')");
      if (readable != "t") continue;
      EXPECT_EQ(Keys(*session, view), Keys(*owner, view)) << login.name << ", " << view.name;
    }
  }
}

}  // namespace
}  // namespace jvr::dbrights::test
