#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// Whether other programs are connected to the web database, as archiving counts them (the
// database's check: the services, the portal, the administration logins and the schema's owner,
// not this session and not the administration programs). A check that fails answers true: an
// unanswered question never lets archiving start.
[[nodiscard]] bool HasActiveSessions(db::Session& session) noexcept;

// The session that did not finish, the latest first, asked of the database (not taken from a
// list that may be sorted or filtered otherwise); nothing when every session finished. `schema`
// is a plain identifier (checked).
[[nodiscard]] std::optional<std::int64_t> UnfinishedArchiveId(db::Session& session, const std::string& schema);

}  // namespace jvr::webadmin
