/*
 * Supplies the rights tests with the real logins of both databases and helpers that run statements
 * as them. `WebLogins`, `YdLogins` and the two owners make up `EveryLoginAndOwner`, which
 * `LoginReplay::TearDown` walks to check that every login still signs in after a test.
 * `StateWithin` turns a failing statement into its SQLSTATE without losing the open unit of work.
 * `BrokenRules` first stores the side's advisory grants in a session setting, then runs the
 * catalog rules script, which reads that setting.
 */
#include "tests/db/rights/RightsTestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/db/DbError.h"

namespace jvr::dbrights::test {

using jvr::test::Side;
using jvr::test::TestConnectParams;
using jvr::test::WebLogin;
using jvr::test::YdLogin;

std::vector<Login> WebLogins() {
  return {
      {"jvr_user", Side::Web, TestConnectParams(WebLogin::Admin)},
      {"jvr_operator", Side::Web, TestConnectParams(WebLogin::Operator)},
      {"wge_sfehxqn", Side::Web, TestConnectParams(WebLogin::Manager)},
      {"jvr_web_exch", Side::Web, TestConnectParams(WebLogin::Exchange)},
      {"jvr_portal", Side::Web, TestConnectParams(WebLogin::Portal)},
  };
}

std::vector<Login> YdLogins() {
  return {
      {"jvr_yd_user", Side::YD, TestConnectParams(YdLogin::Admin)},
      {"jvr_yd_exch", Side::YD, TestConnectParams(YdLogin::Exchange)},
  };
}

std::unique_ptr<db::Session> Open(const db::ConnectParams& params) {
  auto session = std::make_unique<db::Session>(params);
  session->Connect();
  return session;
}

std::string StateWithin(db::Session& session, const std::string& sql, std::string* message) {
  (void)session.Execute("savepoint zz_state_within");
  try {
    (void)session.Execute(sql);
    return "";
  } catch (const db::DbError& e) {
    (void)session.Execute("rollback to savepoint zz_state_within");
    if (message) *message = e.what();
    return e.sqlState();
  }
}

namespace {

// The advisory functions the logins of a side (web or yd) may call, from the list the installer grants
// (db/superuser/advisory_grants.txt), as "function login" pairs separated by commas; each login is
// named by a variable of the credentials.
std::string AdvisoryGrants(const std::string& side) {
  // When the file cannot be opened, the loop never runs and the result is empty.
  std::ifstream file(JVR_SOURCE_DIR "/db/superuser/advisory_grants.txt");
  std::string line;
  std::string pairs;
  while (std::getline(file, line)) {
    std::istringstream row(line);
    std::string rowSide;
    std::string function;
    std::string variable;
    // Skips rows with fewer than three fields, comment rows starting with '#', and rows of the
    // other side; `rowSide` is non-empty here because extraction succeeded.
    if (!(row >> rowSide >> function >> variable) || rowSide[0] == '#' || rowSide != side) continue;
    const char* login = std::getenv(variable.c_str());
    // A row naming an unset variable fails the whole call rather than being skipped.
    if (!login) throw std::runtime_error("advisory_grants.txt names " + variable + ", which is not set");
    // For example, two web rows "web f1 A" and "web f2 B", with A=alice and B=bob, give "f1 alice,
    // f2 bob".
    pairs += (pairs.empty() ? "" : ", ") + function + " " + login;
  }
  return pairs;
}

}  // namespace

std::vector<std::string> BrokenRules(db::Session& session) {
  std::ifstream file(JVR_CATALOG_RULES);
  std::stringstream sql;
  sql << file.rdbuf();
  // Any database other than the web test database is treated as the YD side.
  const bool web = session.Query("select current_database() as d").First("D").AsString() ==
                   jvr::test::TestDatabase(Side::Web).dbname;
  (void)session.Query("select pg_catalog.set_config('jvr.advisory_grants', :g, false) as v",
                      {{"g", AdvisoryGrants(web ? "web" : "yd")}});
  std::vector<std::string> broken;
  for (const db::Row row : session.Query(sql.str())) {
    broken.push_back(row["RULE"].AsString() + ": " + row["OBJECT"].AsString());
  }
  return broken;
}

std::vector<Login> EveryLoginAndOwner() {
  std::vector<Login> logins = WebLogins();
  for (Login& login : YdLogins()) logins.push_back(std::move(login));
  // The owners come last, each connecting with its side's test parameters.
  logins.push_back({"jvr_web", Side::Web, TestConnectParams(Side::Web)});
  logins.push_back({"jvr_yd", Side::YD, TestConnectParams(Side::YD)});
  return logins;
}

void ExpectEveryLoginStillSignsIn() {
  for (const Login& login : EveryLoginAndOwner()) {
    db::Session session(login.params);
    EXPECT_NO_THROW(session.Connect()) << login.name;
  }
}

void LoginReplay::TearDown() {
  // Runs before the base fixture's teardown, so a test that left a login unable to sign in fails.
  ExpectEveryLoginStillSignsIn();
  WebAdminDb::TearDown();
}

std::vector<Caller> LoginReplay::WebCallers() {
  using webdb::test::kManagerA;
  using webdb::test::kPasswordA;
  return {
      {"jvr_user", Side::Web, [] { return Open(WebLogin::Admin); }},
      {"jvr_operator", Side::Web, [] { return Open(WebLogin::Operator); }},
      {"wge_sfehxqn, no manager", Side::Web, [] { return Open(WebLogin::Manager); }},
      {"wge_sfehxqn, manager A", Side::Web, [] { return OpenManager(kManagerA, kPasswordA); }},
      {"jvr_portal", Side::Web, [] { return Open(WebLogin::Portal); }},
      {"jvr_web_exch", Side::Web, [] { return Open(WebLogin::Exchange); }},
  };
}

std::vector<Caller> LoginReplay::YdCallers() {
  return {
      {"jvr_yd_user", Side::YD, [] { return dbrights::test::Open(TestConnectParams(YdLogin::Admin)); }},
      {"jvr_yd_exch", Side::YD, [] { return dbrights::test::Open(TestConnectParams(YdLogin::Exchange)); }},
  };
}

}  // namespace jvr::dbrights::test
