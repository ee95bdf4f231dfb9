#include "platform/db/ServerSession.h"

#include <exception>

#include <fmt/format.h>

#include "platform/db/Session.h"

namespace jvr::db {

namespace {

constexpr std::string_view kSessionQuery = R"(
SELECT a.application_name AS app, a.usename AS login, host(a.client_addr) AS client,
       to_char(a.backend_start, 'YYYY-MM-DD HH24:MI:SS') AS since
  FROM pg_catalog.pg_stat_activity a
 WHERE a.pid = :pid)";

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
    rows = session.Query(kSessionQuery, Params{{"pid", pid}});
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (rows.Empty()) return std::nullopt;
  return ServerSession{pid, rows.First("APP").AsString(), rows.First("LOGIN").AsString(),
                       rows.First("CLIENT").AsString(), rows.First("SINCE").AsString()};
}

}  // namespace jvr::db
