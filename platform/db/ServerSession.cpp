#include "platform/db/ServerSession.h"

#include <exception>

#include <fmt/format.h>

#include "platform/db/Session.h"

namespace jvr::db {

namespace {

// What the asking login sees of a session: the server shows every login each session's process,
// program and login, and the rest only to its own login (and the statistics readers).
constexpr std::string_view kSessionColumns = R"(
       a.application_name AS app, a.usename AS login, host(a.client_addr) AS client,
       to_char(a.backend_start, 'YYYY-MM-DD HH24:MI:SS') AS since)";

ServerSession SessionOf(const Row& row, std::int64_t pid) {
  return ServerSession{pid, row["APP"].AsString(), row["LOGIN"].AsString(), row["CLIENT"].AsString(),
                       row["SINCE"].AsString()};
}

}  // namespace

std::string ServerSession::Describe() const {
  std::string text;
  const auto add = [&text](const std::string& part) {
    if (!part.empty()) text += (text.empty() ? "" : ", ") + part;
  };
  add(program);
  if (!login.empty()) add("login " + login);
  if (!client.empty()) add("from " + client);
  add(fmt::format("server process {}", pid));
  if (!since.empty()) add("since " + since);
  return text;
}

std::optional<ServerSession> FindServerSession(Session& session, std::int64_t pid) {
  if (pid == 0) return std::nullopt;
  RowSet rows;
  try {
    rows =
        session.Query(fmt::format("SELECT {} FROM pg_catalog.pg_stat_activity a WHERE a.pid = :pid", kSessionColumns),
                      Params{{"pid", pid}});
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (rows.Empty()) return std::nullopt;
  return SessionOf(rows[0], pid);
}

std::vector<ServerSession> BlockingSessions(Session& session, std::int64_t pid) {
  // pg_blocking_pids names the sessions that hold a lock the process waits for, or wait for one
  // ahead of it; none queued behind it. A process may stand there more than once.
  const RowSet rows = session.Query(
      fmt::format("SELECT b.pid, {}"
                  "  FROM (SELECT DISTINCT p AS pid FROM pg_catalog.unnest(pg_catalog.pg_blocking_pids(:pid)) p) b"
                  "  LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = b.pid"
                  " ORDER BY b.pid",
                  kSessionColumns),
      Params{{"pid", pid}});
  std::vector<ServerSession> sessions;
  for (const Row row : rows) sessions.push_back(SessionOf(row, row["PID"].AsInt()));
  return sessions;
}

}  // namespace jvr::db
