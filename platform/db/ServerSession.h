#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jvr::db {

class Session;

// Another session of the server, as far as the asking login sees it (pg_stat_activity): whoever
// holds a lock that a caller was refused or waits for.
struct ServerSession {
  std::int64_t pid = 0;
  std::string program;  // its application_name
  std::string login;
  std::string client;  // the client's address; empty for a local socket
  std::string since;   // "YYYY-MM-DD HH24:MI:SS"

  // "<program>, login <login>, from <client>, server process <pid>, since <start>", without what
  // the server does not show.
  [[nodiscard]] std::string Describe() const;
};

// The session of server process `pid` as `session`'s login sees it; none when the server shows no
// such session (0: none was named, or it ended meanwhile) or the question failed.
[[nodiscard]] std::optional<ServerSession> FindServerSession(Session& session, std::int64_t pid);

// The sessions that server process `pid` waits for now (pg_blocking_pids: those that hold the lock
// it waits for, and those queued ahead of it), as `session`'s login sees them; none when it waits
// for none. A failed question throws DbError.
[[nodiscard]] std::vector<ServerSession> BlockingSessions(Session& session, std::int64_t pid);

}  // namespace jvr::db
