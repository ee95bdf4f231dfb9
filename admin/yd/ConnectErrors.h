#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/db/DbError.h"

namespace jvr::ydadmin {

// A login as the owner of the schema, refused before the server is asked.
class ConnectRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The database answers a version this program does not work with; the session is closed again.
class VersionMismatch : public std::runtime_error {
 public:
  VersionMismatch(const std::string& message, std::string version)
      : std::runtime_error(message), version_(std::move(version)) {}
  [[nodiscard]] const std::string& version() const noexcept { return version_; }

 private:
  std::string version_;
};

// The program's text for an Oracle error number of its session (942, 1005, 1017, 4043, 12154,
// 12545, 12560, 28000); nothing for other numbers.
[[nodiscard]] std::optional<std::string> SessionErrorText(int oraCode);

// The error with the program's text in place of the server's where SessionErrorText has one; the
// number, SQLSTATE and kind stay.
[[nodiscard]] db::DbError LocalizedDbError(const db::DbError& error);

}  // namespace jvr::ydadmin
