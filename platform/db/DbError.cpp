#include "platform/db/DbError.h"

#include <fmt/format.h>

namespace jvr::db {
namespace {

std::string WithCode(int oraCode, std::string_view sqlState, const std::string& message) {
  if (oraCode != 0) return fmt::format("ORA-{:05}: {}", oraCode, message);
  if (!sqlState.empty()) return fmt::format("SQLSTATE {}: {}", sqlState, message);
  return message;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

DbError::DbError(int oraCode, std::string sqlState, const std::string& message, bool transient,
                 bool connectionLost)
    : std::runtime_error(WithCode(oraCode, sqlState, message)),
      oraCode_(oraCode),
      sqlState_(std::move(sqlState)),
      transient_(transient),
      connectionLost_(connectionLost) {}

ErrorClass ClassifySqlState(std::string_view state, std::string_view detail) {
  if (state == "23505") return {ora::kUniqueViolation};
  if (state == "42P01") return {ora::kNoSuchTable};
  if (state == "42883" || state == "3F000") return {ora::kNoSuchObject};
  if (state == "42703") return {904};
  if (state == "28P01") return {ora::kBadLogin};
  if (state == "28000") return {ora::kAccountLocked};
  if (state == "23502") return {ora::kNotNull};
  if (state == "P0002" || state == "02000") return {ora::kNoData};
  if (state == "23503") {
    return {Contains(detail, "is still referenced") ? ora::kChildRowsExist : ora::kParentKeyMissing};
  }
  if (state == "40001") return {ora::kSerialization, true};
  if (state == "40P01") return {ora::kDeadlock, true};
  if (state == "55P03") return {ora::kResourceBusy, true};
  if (state == "57014") return {ora::kUserCancel, true};
  if (state == "57P01" || state == "57P02" || state == "57P03") return {ora::kEndOfChannel, true, true};
  if (state.size() == 5 && state.substr(0, 2) == "08") return {ora::kEndOfChannel, true, true};
  return {};
}

DbError ConnectError(std::string_view message, bool passwordGiven) {
  std::string text(message);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  auto make = [&](int code, bool transient) { return DbError(code, "", text, transient, true); };
  if (Contains(message, "no password supplied") || (!passwordGiven && Contains(message, "password"))) {
    return make(ora::kNullPassword, false);
  }
  if (Contains(message, "password authentication failed") || Contains(message, "pg_hba.conf")) {
    return make(ora::kBadLogin, false);
  }
  if (Contains(message, "is not permitted to log in")) return make(ora::kAccountLocked, false);
  if (Contains(message, "definition of service") || (Contains(message, "database \"") &&
                                                      Contains(message, "does not exist"))) {
    return make(ora::kUnresolvedIdentifier, false);
  }
  if (Contains(message, "could not translate host name")) return make(ora::kHostUnknown, false);
  return make(ora::kProtocolAdapter, true);
}

}  // namespace jvr::db
