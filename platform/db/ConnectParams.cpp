#include "platform/db/ConnectParams.h"

#include <cerrno>

#include <fmt/format.h>
#include <libpq-fe.h>

#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

namespace jvr::db {

std::string ProgramApplicationName() {
  const char* name = program_invocation_short_name;
  return name && *name ? std::string(name).substr(0, 63) : std::string("jvr");
}

namespace {

struct ServerParts {
  std::string service, host, port, dbname;
};

// "service" or "host[:port]/dbname" ("[v6addr]:port/dbname" too).
ServerParts SplitServer(const std::string& server) {
  ServerParts p;
  const auto slash = server.find('/');
  if (slash == std::string::npos) {
    p.service = server;
    return p;
  }
  std::string hostPort = server.substr(0, slash);
  p.dbname = server.substr(slash + 1);
  if (!hostPort.empty() && hostPort.front() == '[') {
    const auto close = hostPort.find(']');
    p.host = hostPort.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (close != std::string::npos && close + 1 < hostPort.size() && hostPort[close + 1] == ':') {
      p.port = hostPort.substr(close + 2);
    }
  } else {
    const auto colon = hostPort.rfind(':');
    p.host = hostPort.substr(0, colon);
    if (colon != std::string::npos) p.port = hostPort.substr(colon + 1);
  }
  return p;
}

}  // namespace

ConnectParams ConnectParams::ForHost(const std::string& host, const std::string& port, const std::string& dbname,
                                     const std::string& user, const std::string& password,
                                     const std::string& schema) {
  ConnectParams p;
  p.server = (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port + "/" + dbname;
  p.user = user;
  p.password = password;
  p.schema = schema;
  return p;
}

void ConnectParams::ToKeywords(std::vector<std::string>& keys, std::vector<std::string>& values) const {
  auto add = [&](const char* k, const std::string& v) {
    if (v.empty()) return;
    keys.emplace_back(k);
    values.push_back(v);
  };
  const ServerParts parts = SplitServer(server);
  add("service", parts.service);
  add("host", parts.host);
  add("port", parts.port);
  add("dbname", parts.dbname);
  add("user", user);
  add("password", password);
  add("application_name", applicationName);
  add("connect_timeout", std::to_string(connectTimeoutSeconds > 0 ? connectTimeoutSeconds : 10));
  add("client_encoding", "UTF8");
  // A dead peer is noticed within about a minute instead of the system's two hours.
  add("keepalives", "1");
  add("keepalives_idle", "30");
  add("keepalives_interval", "10");
  add("keepalives_count", "3");
}

std::string ConnectParams::Redacted() const {
  return fmt::format("server={} user={} schema={}", server, user, schema.empty() ? "(default)" : schema);
}

void PgConnDeleter::operator()(pg_conn* conn) const noexcept { PQfinish(conn); }

PgConnPtr OpenPgConnection(const ConnectParams& params) {
  std::vector<std::string> keys, values;
  params.ToKeywords(keys, values);
  std::vector<const char*> k, v;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    k.push_back(keys[i].c_str());
    v.push_back(values[i].c_str());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  return PgConnPtr(PQconnectdbParams(k.data(), v.data(), 0));
}

void ValidateSchemaName(const std::string& schema) {
  if (!IsPlainIdentifier(schema)) throw DbError(0, "3F000", "invalid schema name \"" + schema + "\"", false, false);
}

}  // namespace jvr::db
