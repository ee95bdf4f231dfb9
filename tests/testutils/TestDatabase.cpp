/*
 * Builds connection parameters for the test databases purely from environment variables.
 * TestDatabase reads the shared host, port and schema plus the chosen side's database and owner
 * login. The TestConnectParams overloads and TestSuperuserParams reuse that target with another
 * login's variables swapped in. The Open functions call Connect before returning, so callers get a
 * connected session. Any missing or empty variable throws at its first read.
 */
#include "tests/testutils/TestDatabase.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace jvr::test {
namespace {

// An empty value counts as unset, so a variable exported blank fails too; the message names the
// script that sets them all.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) {
    throw std::runtime_error(std::string("environment variable ") + name +
                             " is not set: run the tests through scripts/run-tests.sh");
  }
  return value;
}

}  // namespace

DatabaseTarget TestDatabase(Side side) {
  DatabaseTarget t;
  t.host = Env("JVR_PG_HOST");
  t.port = Env("JVR_PG_PORT");
  t.schema = Env("JVR_SCHEMA");
  // Any side other than Web reads the YD variables.
  if (side == Side::Web) {
    t.dbname = Env("JVR_WEB_DB");
    t.user = Env("JVR_WEB_USER");
    t.password = Env("JVR_WEB_PASSWORD");
  } else {
    t.dbname = Env("JVR_YD_DB");
    t.user = Env("JVR_YD_USER");
    t.password = Env("JVR_YD_PASSWORD");
  }
  return t;
}

db::ConnectParams TestConnectParams(Side side) {
  const DatabaseTarget t = TestDatabase(side);
  return db::ConnectParams::ForHost(t.host, t.port, t.dbname, t.user, t.password, t.schema);
}

db::ConnectParams TestConnectParams(WebLogin login) {
  const DatabaseTarget t = TestDatabase(Side::Web);
  // Only variable names are chosen here; Env reads them after the switch, so only the chosen
  // login's variables must be set.
  const auto [user, password] = [login]() -> std::pair<const char*, const char*> {
    switch (login) {
      case WebLogin::Admin:
        return {"JVR_WEB_ADMIN_USER", "JVR_WEB_ADMIN_PASSWORD"};
      case WebLogin::Operator:
        return {"JVR_WEB_OPERATOR_USER", "JVR_WEB_OPERATOR_PASSWORD"};
      case WebLogin::Manager:
        return {"JVR_WEB_MANAGER_USER", "JVR_WEB_MANAGER_PASSWORD"};
      case WebLogin::Portal:
        return {"JVR_WEB_PORTAL_USER", "JVR_WEB_PORTAL_PASSWORD"};
      case WebLogin::Exchange:
        // Exchange leaves the switch and falls to the return below, which also covers any value
        // outside the listed ones.
        break;
    }
    return {"JVR_WEB_EXCH_USER", "JVR_WEB_EXCH_PASSWORD"};
  }();
  return db::ConnectParams::ForHost(t.host, t.port, t.dbname, Env(user), Env(password), t.schema);
}

db::ConnectParams TestConnectParams(YdLogin login) {
  const DatabaseTarget t = TestDatabase(Side::YD);
  // Every login except Admin, here only Exchange, takes the YD services' login variables.
  const bool admin = login == YdLogin::Admin;
  return db::ConnectParams::ForHost(t.host, t.port, t.dbname, Env(admin ? "JVR_YD_ADMIN_USER" : "JVR_YD_EXCH_USER"),
                                    Env(admin ? "JVR_YD_ADMIN_PASSWORD" : "JVR_YD_EXCH_PASSWORD"), t.schema);
}

db::ConnectParams TestSuperuserParams(Side side) {
  const DatabaseTarget t = TestDatabase(side);
  // The user name is fixed as "postgres"; only its password comes from the environment.
  return db::ConnectParams::ForHost(t.host, t.port, t.dbname, "postgres", Env("JVR_PG_SUPERPASSWORD"), t.schema);
}

std::unique_ptr<db::Session> OpenTestSession(Side side) {
  // Connect runs before the session is handed out; a failure to connect surfaces here rather than
  // at the first query.
  auto session = std::make_unique<db::Session>(TestConnectParams(side));
  session->Connect();
  return session;
}

std::unique_ptr<db::Session> OpenSuperuserSession(Side side) {
  auto session = std::make_unique<db::Session>(TestSuperuserParams(side));
  session->Connect();
  return session;
}

}  // namespace jvr::test
