#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "tests/db/rights/RightsTestKit.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::dbrights::test {
namespace {

using jvr::test::Side;
using webdb::test::FailureState;
using webdb::test::FirstValue;

const char* SideName(Side side) { return side == Side::Web ? "web" : "YD"; }

// Every routine of both schemas, and both databases, keep the rules of rights (catalog_rules.sql):
// owner's rights only on a fixed path that searches temporary objects last, nothing PUBLIC's, the
// text-building makers the owner's alone, no login with CREATEROLE, no CONNECT or TEMP for PUBLIC,
// no login but the superuser connecting to both databases, no lock or advisory key a login may hold
// without need.
TEST(CatalogRules, BothDatabasesKeepTheRulesOfRights) {
  for (Side side : {Side::Web, Side::YD}) {
    auto owner = jvr::test::OpenTestSession(side);
    EXPECT_EQ(BrokenRules(*owner), std::vector<std::string>{}) << SideName(side);
  }
}

// A routine added without the rules is found: an owner's-rights routine made on a path without
// pg_temp and given to PUBLIC, and a maker given to the services.
TEST(CatalogRules, ANewRoutineThatBreaksTheRulesIsFound) {
  auto owner = jvr::test::OpenTestSession(Side::YD);
  owner->StartTransaction();
  owner->ExecuteScript(
      "SET LOCAL search_path = jvr_exch, oracle, public;"
      "CREATE FUNCTION zz_rules_probe() RETURNS int LANGUAGE sql SECURITY DEFINER SET search_path FROM CURRENT "
      "AS 'SELECT 1';"
      "GRANT EXECUTE ON FUNCTION zz_rules_probe() TO PUBLIC;"
      "CREATE FUNCTION zz_rules_maker(p text) RETURNS void LANGUAGE plpgsql AS "
      "$$ BEGIN EXECUTE format('CREATE VIEW %I AS SELECT 1', p); END $$;"
      "GRANT EXECUTE ON FUNCTION zz_rules_maker(text) TO jvr_yd_exch;");
  EXPECT_EQ(BrokenRules(*owner), (std::vector<std::string>{
                                     "builds SQL from text and may be run by jvr_yd_exch: zz_rules_maker(text)",
                                     "may be run by PUBLIC: zz_rules_probe()",
                                     "runs with its owner's rights on a path that does not end in pg_temp: "
                                     "zz_rules_probe()",
                                     "runs with the rights of jvr_yd, is not the project's or has no path ending "
                                     "in pg_temp, and may be run by jvr_yd_exch: zz_rules_probe()",
                                     "runs with the rights of jvr_yd, is not the project's or has no path ending "
                                     "in pg_temp, and may be run by jvr_yd_user: zz_rules_probe()",
                                 }));
  owner->Rollback();
}

// A routine with another role's rights is found wherever it lies once a login may run it: a
// superuser's, though on a path ending in pg_temp, and an owner's in a schema of its own on no fixed
// path, each given to one login.
TEST(CatalogRules, ADefinerRoutineOutsideTheSchemaIsFound) {
  auto super = jvr::test::OpenSuperuserSession(Side::YD);
  super->StartTransaction();
  super->ExecuteScript(
      "CREATE FUNCTION public.zz_super_probe() RETURNS int LANGUAGE sql SECURITY DEFINER "
      "SET search_path = public, pg_temp AS 'SELECT 1';"
      "REVOKE ALL ON FUNCTION public.zz_super_probe() FROM PUBLIC;"
      "GRANT EXECUTE ON FUNCTION public.zz_super_probe() TO jvr_yd_user;"
      "CREATE SCHEMA zz_other AUTHORIZATION jvr_yd;"
      "SET LOCAL ROLE jvr_yd;"
      "CREATE FUNCTION zz_other.zz_owner_probe() RETURNS int LANGUAGE sql SECURITY DEFINER AS 'SELECT 1';"
      "GRANT USAGE ON SCHEMA zz_other TO jvr_yd_exch;"
      "GRANT EXECUTE ON FUNCTION zz_other.zz_owner_probe() TO jvr_yd_exch;"
      "RESET ROLE;");
  const std::string rule = ", is not the project's or has no path ending in pg_temp, and may be run by ";
  EXPECT_EQ(BrokenRules(*super), (std::vector<std::string>{
                                     "runs with the rights of jvr_yd" + rule + "jvr_yd_exch: zz_other.zz_owner_probe()",
                                     "runs with the rights of postgres" + rule + "jvr_yd_user: zz_super_probe()",
                                 }));
  super->Rollback();
}

// A lock a login may hold is found: the schema of locks given to a login, an advisory function to a
// login that takes no key, a routine that locks a table logins may name, and a lock made where
// logins may name it.
TEST(CatalogRules, ALockALoginMayHoldIsFound) {
  auto super = jvr::test::OpenSuperuserSession(Side::Web);
  super->StartTransaction();
  super->ExecuteScript(
      "GRANT USAGE ON SCHEMA jvr_locks TO jvr_operator;"
      "GRANT EXECUTE ON FUNCTION pg_advisory_lock_shared(bigint) TO jvr_portal;"
      "SET LOCAL ROLE jvr_web;"
      "SET LOCAL search_path = jvr_exch, oracle, public, pg_temp;"
      "CREATE FUNCTION zz_lock_probe() RETURNS void LANGUAGE plpgsql AS "
      "$$ BEGIN LOCK TABLE jvr_web_ad_range IN SHARE ROW EXCLUSIVE MODE; END $$;"
      "CREATE VIEW jvr_exporter_lock AS SELECT NULL::integer AS unused WHERE false;");
  EXPECT_EQ(BrokenRules(*super), (std::vector<std::string>{
                                     "is a lock outside the schema of locks: jvr_exporter_lock",
                                     "locks a relation that logins may name: zz_lock_probe()",
                                     "may take advisory locks with pg_advisory_lock_shared(bigint): jvr_portal",
                                     "may use the schema of locks: jvr_operator",
                                 }));
  super->Rollback();
}

// The advisory grants are the installer's list for the database's side: in the web database, a grant
// that the list makes in the YD database is found too.
TEST(CatalogRules, AnAdvisoryGrantOfTheOtherSideIsFound) {
  auto super = jvr::test::OpenSuperuserSession(Side::Web);
  super->StartTransaction();
  super->ExecuteScript("GRANT EXECUTE ON FUNCTION pg_advisory_xact_lock_shared(bigint) TO jvr_yd_exch;");
  EXPECT_EQ(BrokenRules(*super), (std::vector<std::string>{
                                     "may take advisory locks with pg_advisory_xact_lock_shared(bigint): jvr_yd_exch",
                                 }));
  super->Rollback();
}

// A server function with which a caller writes to the log or to disk at will is found once anyone but
// the superuser may run it.
TEST(CatalogRules, AWriterOfTheLogOrTheDiskALoginMayRunIsFound) {
  auto super = jvr::test::OpenSuperuserSession(Side::YD);
  super->StartTransaction();
  super->ExecuteScript(
      "GRANT EXECUTE ON FUNCTION pg_logical_emit_message(boolean, text, text) TO PUBLIC;"
      "GRANT EXECUTE ON FUNCTION pg_export_snapshot() TO jvr_yd;");
  const std::string rule = "writes to the log or to disk at a caller's will and may be run by ";
  EXPECT_EQ(BrokenRules(*super), (std::vector<std::string>{
                                     rule + "PUBLIC: pg_logical_emit_message(boolean,text,text)",
                                     rule + "jvr_yd: pg_export_snapshot()",
                                 }));
  super->Rollback();
}

// A view that hides rows by its caller and is no security barrier is found once a login may read
// it: one that names the session's user, one that calls the session's manager, and one built on a
// barrier view; one no login reads is not, and a barrier view only for what the regional login
// counts through it (below).
TEST(CatalogRules, ANewViewThatHidesRowsByItsCallerIsFound) {
  auto owner = jvr::test::OpenTestSession(Side::Web);
  owner->StartTransaction();
  owner->ExecuteScript(
      "SET LOCAL search_path = jvr_exch, oracle, public;"
      "CREATE VIEW zz_by_user AS SELECT * FROM jvr_web_client WHERE session_user::text <> 'wge_sfehxqn';"
      "CREATE VIEW zz_by_manager AS SELECT jvr_utils__current_manager_id() AS manager_id;"
      "CREATE VIEW zz_on_barrier AS SELECT * FROM v_jvr_web_clients;"
      "CREATE VIEW zz_barrier WITH (security_barrier) AS SELECT * FROM v_jvr_web_clients;"
      "CREATE VIEW zz_unread AS SELECT * FROM v_jvr_web_clients;"
      "GRANT SELECT ON zz_by_user TO jvr_user;"
      "GRANT SELECT ON zz_by_manager TO jvr_operator;"
      "GRANT SELECT ON zz_on_barrier, zz_barrier TO wge_sfehxqn;");
  EXPECT_EQ(BrokenRules(*owner), (std::vector<std::string>{
                                     "hides rows by its caller and is no security barrier: zz_by_manager",
                                     "hides rows by its caller and is no security barrier: zz_by_user",
                                     "hides rows by its caller and is no security barrier: zz_on_barrier",
                                     "the regional login counts its hidden rows through: zz_barrier",
                                 }));
  owner->Rollback();
}

// A security barrier that the regional login reads and that hands it the rows itself is found: a
// condition of the caller made of leakproof operators would still run on the rows it hides, and
// EXPLAIN (ANALYZE) count them. Made again by the install's maker, it gives the rows through its
// routine of the owner's and is found no longer; one only the other logins read is not found.
TEST(CatalogRules, ABarrierThatTheRegionalLoginCountsThroughIsFound) {
  auto owner = jvr::test::OpenTestSession(Side::Web);
  owner->StartTransaction();
  owner->ExecuteScript(
      "SET LOCAL search_path = jvr_exch, oracle, public;"
      "CREATE VIEW zz_regional WITH (security_barrier) AS SELECT * FROM v_jvr_web_clients__rows;"
      "CREATE VIEW zz_admin WITH (security_barrier) AS SELECT * FROM v_jvr_web_clients__rows;"
      "GRANT SELECT ON zz_regional TO wge_sfehxqn;"
      "GRANT SELECT ON zz_admin TO jvr_user;");
  EXPECT_EQ(BrokenRules(*owner),
            std::vector<std::string>{"the regional login counts its hidden rows through: zz_regional"});
  owner->ExecuteScript("SELECT jvr_utils__make_regional_rows(ARRAY['zz_regional'], '{}');");
  EXPECT_EQ(BrokenRules(*owner), std::vector<std::string>{});
  owner->Rollback();
}

// A role other than the superuser made a member of a predefined role, and a login whose temporary
// files are unbounded (in this database alone too, which comes before its own limit), are found in
// the whole cluster.
TEST(CatalogRules, APredefinedRoleOrUnboundedTemporaryFilesAreFound) {
  const std::string web = jvr::test::TestDatabase(Side::Web).dbname;
  auto super = jvr::test::OpenSuperuserSession(Side::Web);
  super->StartTransaction();
  super->ExecuteScript(
      "GRANT pg_read_all_stats TO jvr_web;"
      "GRANT pg_signal_backend TO jvr_yd_exch;"
      "ALTER ROLE jvr_portal SET temp_file_limit = -1;"
      "ALTER ROLE jvr_operator IN DATABASE " +
      web + " SET temp_file_limit = -1;");
  EXPECT_EQ(BrokenRules(*super), (std::vector<std::string>{
                                     "is a member of pg_read_all_stats: jvr_web",
                                     "is a member of pg_signal_backend: jvr_yd_exch",
                                     "writes temporary files without bound: jvr_operator",
                                     "writes temporary files without bound: jvr_portal",
                                 }));
  super->Rollback();
}

// Every login's sessions, the owners' too, start with the installer's bound on temporary files
// (JVR_TEMP_FILE_LIMIT), which none may lift; a sort as the regional login that would write more is
// refused, and leaves nothing behind.
TEST(CatalogRules, NoLoginWritesTemporaryFilesWithoutBound) {
  const char* limit = std::getenv("JVR_TEMP_FILE_LIMIT");
  ASSERT_TRUE(limit != nullptr && *limit) << "JVR_TEMP_FILE_LIMIT (scripts/env.sh) is not set";
  for (const Login& login : EveryLoginAndOwner()) {
    auto session = Open(login.params);
    EXPECT_EQ(FirstValue(*session,
                         "select (select setting::bigint * 1024 from pg_settings where name = 'temp_file_limit') "
                         "= pg_size_bytes(:limit)",
                         {{"limit", std::string(limit)}}),
              "t")
        << login.name;
    EXPECT_EQ(FailureState(*session, "set temp_file_limit = -1"), "42501") << login.name;
  }
  auto regional = Open(jvr::test::TestConnectParams(jvr::test::WebLogin::Manager));
  std::string message;
  EXPECT_EQ(FailureState(*regional,
                         "select count(distinct repeat(md5(i::text), 32)) from generate_series(1, "
                         "(pg_size_bytes(current_setting('temp_file_limit')) / 1024 * 5 / 4)::integer) i",
                         &message),
            "53400")
      << message;
  EXPECT_NE(message.find("temp_file_limit"), std::string::npos) << message;
}

// What the owners' routines learn of a server session (the superuser's jvr_session) only the
// database's owner asks: its own session's start, and whether a session named by its process and
// start is there; every other login is refused both.
TEST(CatalogRules, OnlyTheOwnerAsksWhenASessionStarted) {
  for (const Login& login : EveryLoginAndOwner()) {
    auto session = Open(login.params);
    const bool owner = login.name == std::string("jvr_web") || login.name == std::string("jvr_yd");
    const std::string own =
        "select pg_backend_pid() as pid, backend_start from pg_stat_activity where pid = pg_backend_pid()";
    for (const char* call :
         {"select jvr_session.session_start()", "select jvr_session.session_alive(pg_backend_pid(), now())"}) {
      EXPECT_EQ(FailureState(*session, call), owner ? "" : "42501") << login.name << ": " << call;
    }
    if (!owner) continue;
    EXPECT_EQ(
        FirstValue(*session, "select jvr_session.session_start() = (select a.backend_start from (" + own + ") a)"),
        "t");
    EXPECT_EQ(FirstValue(*session,
                         "select jvr_session.session_alive(a.pid, a.backend_start) || ' ' || "
                         "jvr_session.session_alive(a.pid, a.backend_start - interval '1 microsecond') from (" +
                             own + ") a"),
              "true false");
  }
}

struct ConnectCase {
  Login login;
  Side database;
  bool allowed;
};

// A login given CONNECT on the other side's database is found, in either database: no login but the
// superuser connects to both.
TEST(CatalogRules, ALoginThatConnectsToBothDatabasesIsFound) {
  const std::string web = jvr::test::TestDatabase(Side::Web).dbname;
  const std::string yd = jvr::test::TestDatabase(Side::YD).dbname;
  auto super = jvr::test::OpenSuperuserSession(Side::Web);
  super->StartTransaction();
  super->ExecuteScript("GRANT CONNECT ON DATABASE " + yd + " TO jvr_operator;" + "GRANT CONNECT ON DATABASE " + web +
                       " TO jvr_yd_user;");
  // Other databases of the same owners (the tour's, a scratch install's) may stand in the cluster
  // too, and the planted login reaches them as well: only the pair of these two databases is asked.
  std::vector<std::string> found = BrokenRules(*super);
  std::erase_if(found, [&](const std::string& line) {
    return line.starts_with("may connect to ") && !line.starts_with("may connect to " + web + " and to " + yd + ": ");
  });
  EXPECT_EQ(found, (std::vector<std::string>{
                       "may connect to " + web + " and to " + yd + ": jvr_operator",
                       "may connect to " + web + " and to " + yd + ": jvr_yd_user",
                   }));
  super->Rollback();
}

// Each login connects only to the one database it works in, the administration logins too (each
// side has its own); the owner of one side not to the other.
TEST(CatalogRules, EachLoginConnectsOnlyToTheDatabaseItWorksIn) {
  std::vector<ConnectCase> cases;
  for (const Login& login : WebLogins()) cases.push_back({login, Side::Web, true});
  for (const Login& login : YdLogins()) cases.push_back({login, Side::YD, true});
  for (const Login& login : WebLogins()) cases.push_back({login, Side::YD, false});
  for (const Login& login : YdLogins()) cases.push_back({login, Side::Web, false});
  cases.push_back({{"jvr_web", Side::Web, jvr::test::TestConnectParams(Side::Web)}, Side::YD, false});
  cases.push_back({{"jvr_yd", Side::YD, jvr::test::TestConnectParams(Side::YD)}, Side::Web, false});
  for (const ConnectCase& c : cases) {
    const auto target = jvr::test::TestDatabase(c.database);
    db::Session session(db::ConnectParams::ForHost(target.host, target.port, target.dbname, c.login.params.user,
                                                   c.login.params.password, target.schema));
    try {
      session.Connect();
      EXPECT_TRUE(c.allowed) << c.login.name << " connects to the " << SideName(c.database) << " database";
    } catch (const db::DbError& e) {
      EXPECT_FALSE(c.allowed) << c.login.name << ", " << SideName(c.database) << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("permission denied for database"), std::string::npos) << e.what();
    }
  }
}

// Only the services, whose set-based import stages rows in temporary tables, make temporary objects;
// the administration logins and the portal make none.
TEST(CatalogRules, OnlyTheServicesMakeTemporaryObjects) {
  std::vector<Login> logins = WebLogins();
  for (Login& login : YdLogins()) logins.push_back(std::move(login));
  for (const Login& login : logins) {
    const bool services = login.name == std::string("jvr_web_exch") || login.name == std::string("jvr_yd_exch");
    auto session = Open(login.params);
    EXPECT_EQ(FailureState(*session, "create temporary table zz_probe (x int)"), services ? "" : "42501")
        << login.name << ", " << SideName(login.side);
  }
}

}  // namespace
}  // namespace jvr::dbrights::test
