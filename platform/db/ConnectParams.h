#pragma once

#include <memory>
#include <string>
#include <vector>

struct pg_conn;

namespace jvr::db {

// The running program's file name (at most 63 bytes), as the server shows it in pg_stat_activity.
[[nodiscard]] std::string ProgramApplicationName();

// Where and as whom a session connects. `server` is what Connection.ini's "Server" holds: a libpq
// service name, or host[:port]/dbname. The password never appears in anything this class prints.
struct ConnectParams {
  std::string server;
  std::string user;
  std::string password;
  std::string schema;  // the session's search path; empty keeps the database's default
  std::string applicationName = ProgramApplicationName();
  int connectTimeoutSeconds = 10;
  int statementTimeoutMs = 0;  // 0: no limit
  int lockTimeoutMs = 0;       // how long a statement waits for a lock another session holds; 0: no limit

  // Builds the params for host, port and database name directly.
  static ConnectParams ForHost(const std::string& host, const std::string& port, const std::string& dbname,
                               const std::string& user, const std::string& password, const std::string& schema = {});

  // libpq keywords and values (password included) for PQconnectdbParams.
  void ToKeywords(std::vector<std::string>& keys, std::vector<std::string>& values) const;
  // A description for journals and errors, with the password left out.
  [[nodiscard]] std::string Redacted() const;
};

// The session settings every program relies on, as the libpq startup parameter "options": they
// take precedence over the defaults a login may give itself (ALTER ROLE ... SET, which PostgreSQL
// lets every role do for itself), so that no login's session is made read only, serializable,
// timed out, ended by its first error, refused at connect or given another date or number format
// by whoever shares the login. The statement and lock timeouts are the program's (0: none). The
// locale is the server's; the search path, and the time zone and commit durability when a login
// gave itself its own, are set after connecting (Session::Connect).
[[nodiscard]] std::string SessionStartOptions(int statementTimeoutMs, int lockTimeoutMs = 0);

struct PgConnDeleter {
  void operator()(pg_conn* conn) const noexcept;
};
using PgConnPtr = std::unique_ptr<pg_conn, PgConnDeleter>;

// A libpq connection made with these params, as libpq answered (check PQstatus); for the session
// and for tools that speak libpq themselves (COPY). A failed connection's PQerrorMessage is in the
// verbose form that ConnectError reads; no answer within the connect timeout throws DbError
// (transient).
[[nodiscard]] PgConnPtr OpenPgConnection(const ConnectParams& params);

// The schema name checked as a plain identifier (letters, digits, "_", "$"; not starting with a
// digit; at most 63 bytes); throws DbError otherwise.
void ValidateSchemaName(const std::string& schema);

}  // namespace jvr::db
