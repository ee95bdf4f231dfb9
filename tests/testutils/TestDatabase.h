#pragma once

#include <memory>
#include <string>

#include "platform/db/Session.h"

namespace jvr::test {

// Where the private PostgreSQL of this checkout is, as scripts/env.sh exports it.
struct DatabaseTarget {
  std::string host;
  std::string port;
  std::string dbname;
  std::string user;
  std::string password;
  std::string schema;
};

enum class Side { Web, YD };

// The target of one side; fails the calling test (throws) when the environment is not set,
// which means the tests were not started by scripts/run-tests.sh.
[[nodiscard]] DatabaseTarget TestDatabase(Side side);

// The logins of the web side besides its owner, as scripts/env.sh names them: the administration
// login (jvr_user, the web database's alone), the operator, the regional administrators' login, the
// web services' login and the portal's.
enum class WebLogin { Admin, Operator, Manager, Exchange, Portal };

// The logins of the YD side besides its owner: the administration login (jvr_yd_user) and the YD
// services' login.
enum class YdLogin { Admin, Exchange };

// Connection parameters of one side's test database, its exchange schema as search path.
[[nodiscard]] db::ConnectParams TestConnectParams(Side side);
// The same on the web side's database as one of its other logins.
[[nodiscard]] db::ConnectParams TestConnectParams(WebLogin login);
[[nodiscard]] db::ConnectParams TestConnectParams(YdLogin login);
// The same as the cluster's superuser, which scripts/pg-cluster.sh makes: a database
// administrator's session, none of the side's logins.
[[nodiscard]] db::ConnectParams TestSuperuserParams(Side side);
// A connected session on one side's test database: the one way the tests open one.
[[nodiscard]] std::unique_ptr<db::Session> OpenTestSession(Side side);

// A session of the cluster's superuser on one side's test database, for what no login of the
// project may do: making and dropping roles, the list of the services' logins.
[[nodiscard]] std::unique_ptr<db::Session> OpenSuperuserSession(Side side);

}  // namespace jvr::test
