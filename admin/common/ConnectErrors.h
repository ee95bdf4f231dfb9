#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/db/ConnectParams.h"
#include "platform/db/DbError.h"

namespace jvr::db {
class Session;
}  // namespace jvr::db

namespace jvr::admincommon {

struct AdminSide;

// The program's own texts for the failures of its connection, taken from its vocabulary at the
// moment of the call (each program has its own keys and wording for them).
struct ConnectErrorTexts {
  std::string userNotRegistered;   // 942
  std::string passwordNotEntered;  // 1005
  std::string badLogin;            // 1017
  std::string noPrivileges;        // 4043
  std::string serverNotFound;      // 12154
  std::string noConnect;           // 12545, 12560
  std::string userBlocked;         // 28000
  std::string ownerRefused;        // a login as the owner of the schema
  std::string versionMismatch;     // a database of another version
};

// A login as the owner of the schema, refused before the server is asked (by name) or right after
// the connection (the role that owns the schema under another name).
class ConnectRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The database answers a version the programs do not work with; the session is closed again.
class VersionMismatch : public std::runtime_error {
 public:
  VersionMismatch(const std::string& message, std::string version)
      : std::runtime_error(message), version_(std::move(version)) {}
  [[nodiscard]] const std::string& version() const noexcept { return version_; }

 private:
  std::string version_;
};

// What the first seven characters of the database version must be.
inline constexpr std::string_view kDatabaseVersion = "2.9.2.0";
// Whether the programs work with a database of this version: its first seven characters are
// kDatabaseVersion.
[[nodiscard]] bool VersionAccepted(const std::string& version);

// The program's text for an Oracle error number of its session (942, 1005, 1017, 4043, 12154,
// 12545, 12560, 28000); nothing for other numbers.
[[nodiscard]] std::optional<std::string> SessionErrorText(int oraCode, const ConnectErrorTexts& texts);

// The error with the program's text in place of the server's where SessionErrorText has one; the
// number, SQLSTATE and kind stay.
[[nodiscard]] db::DbError LocalizedDbError(const db::DbError& error, const ConnectErrorTexts& texts);

// Whether a user name names the schema itself (blanks around it and letter case do not count).
[[nodiscard]] bool IsSchemaOwnerName(std::string_view user, std::string_view schema);

// The database version: column VERSION of the side's version view.
[[nodiscard]] std::string DatabaseVersion(db::Session& session, const AdminSide& side);

// The program's session for `params` (schema: the active one): the user name trimmed of blanks, a
// login named like the schema refused before the server is asked, the known Oracle numbers in the
// program's words, then the role owning the schema refused and the database version checked before
// anything is read or written. Throws ConnectRefused, db::DbError or VersionMismatch; no session
// stays open then. The session answers the trimmed user name in params().
[[nodiscard]] std::unique_ptr<db::Session> OpenAdminSession(db::ConnectParams params, const AdminSide& side,
                                                            const ConnectErrorTexts& texts);

}  // namespace jvr::admincommon
