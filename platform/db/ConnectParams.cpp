#include "platform/db/ConnectParams.h"

#include <cerrno>

#include <fmt/format.h>
#include <libpq-fe.h>
#include <poll.h>

#include <locale.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <utility>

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

// libpq's own texts in English while it connects, whatever locale the program runs in (its
// failures are told apart by them). The thread's locale only: other threads are not touched.
class EnglishMessages {
 public:
  EnglishMessages() {
    static const locale_t english = newlocale(LC_ALL_MASK, "C", nullptr);
    if (english) previous_ = uselocale(english);
  }
  ~EnglishMessages() {
    if (previous_) uselocale(previous_);
  }
  EnglishMessages(const EnglishMessages&) = delete;
  EnglishMessages& operator=(const EnglishMessages&) = delete;

 private:
  locale_t previous_ = nullptr;
};

// Waits until the connection's socket can be read (or written); false at the deadline.
bool WaitForSocket(pg_conn* conn, bool forReading, std::chrono::steady_clock::time_point deadline) {
  pollfd fd{PQsocket(conn), static_cast<short>(forReading ? POLLIN : POLLOUT), 0};
  if (fd.fd < 0) return true;  // PQconnectPoll reports the failure
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int n = ::poll(&fd, 1, static_cast<int>(left.count()));
    if (n > 0 || (n < 0 && errno != EINTR)) return true;
  }
}

}  // namespace

std::string SessionStartOptions(int statementTimeoutMs, int lockTimeoutMs) {
  // name, value (a space in a value is escaped with a backslash in the startup parameter)
  static constexpr std::pair<const char*, const char*> kFixed[] = {
      {"default_transaction_read_only", "off"},
      {"default_transaction_isolation", "read\\ committed"},
      {"default_transaction_deferrable", "off"},
      {"idle_in_transaction_session_timeout", "0"},
      {"idle_session_timeout", "0"},
      {"DateStyle", "ISO"},
      {"IntervalStyle", "postgres"},
      {"extra_float_digits", "1"},
      {"bytea_output", "hex"},
      {"standard_conforming_strings", "on"},
      {"plpgsql.extra_errors", "none"},
      // An error ends the session (FATAL) when on.
      {"exit_on_error", "off"},
      // A library the server cannot load refuses every connection; the cluster-wide ones are
      // session_preload_libraries, which only the superuser sets.
      {"local_preload_libraries", ""},
      // An array literal's NULL read as the text "NULL".
      {"array_nulls", "on"},
      // On a network, a connection the kernel drops after a millisecond's delay.
      {"tcp_user_timeout", "0"},
      // The lists' views are estimated far above what they read (the rights checks' subqueries are
      // costed per row), and compiling such a plan took most of a second of a list that reads in
      // tens of milliseconds; nothing the programs run is long enough to win it back.
      {"jit", "off"},
  };
  std::string options = fmt::format("-c statement_timeout={} -c lock_timeout={}", std::max(statementTimeoutMs, 0),
                                    std::max(lockTimeoutMs, 0));
  for (const auto& [name, value] : kFixed) options += fmt::format(" -c {}={}", name, value);
  return options;
}

ConnectParams ConnectParams::ForHost(const std::string& host, const std::string& port, const std::string& dbname,
                                     const std::string& user, const std::string& password, const std::string& schema) {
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
  add("options", SessionStartOptions(statementTimeoutMs, lockTimeoutMs));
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
  const EnglishMessages english;
  PgConnPtr conn(PQconnectStartParams(k.data(), v.data(), 0));
  if (!conn || PQstatus(conn.get()) == CONNECTION_BAD) return conn;
  // A server's refusal then carries its SQLSTATE in the message: libpq hands out no other trace
  // of it for a connection that failed.
  PQsetErrorVerbosity(conn.get(), PQERRORS_VERBOSE);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::seconds(params.connectTimeoutSeconds > 0 ? params.connectTimeoutSeconds : 10);
  PostgresPollingStatusType state = PGRES_POLLING_WRITING;
  while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
    if (!WaitForSocket(conn.get(), state == PGRES_POLLING_READING, deadline)) {
      throw DbError(ora::kProtocolAdapter, "", "timeout expired while connecting to " + params.Redacted(), true, true);
    }
    state = PQconnectPoll(conn.get());
  }
  PQsetErrorVerbosity(conn.get(), PQERRORS_DEFAULT);
  return conn;
}

void ValidateSchemaName(const std::string& schema) {
  if (!IsPlainIdentifier(schema)) throw DbError(0, "3F000", "invalid schema name \"" + schema + "\"", false, false);
}

}  // namespace jvr::db
