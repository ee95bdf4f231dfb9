#include "platform/db/DbError.h"

#include <fmt/format.h>

#include <algorithm>

namespace jvr::db {
namespace {

std::string WithCode(int oraCode, std::string_view sqlState, const std::string& message) {
  if (oraCode != 0) return fmt::format("ORA-{:05}: {}", oraCode, message);
  if (!sqlState.empty()) return fmt::format("SQLSTATE {}: {}", sqlState, message);
  return message;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool IdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether `text` names `name` as a word of its own (whatever quotes the language puts around it).
bool NamesWord(std::string_view text, std::string_view name) {
  if (name.empty()) return false;
  for (auto at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
    const bool before = at > 0 && IdentifierChar(text[at - 1]);
    const bool after = at + name.size() < text.size() && IdentifierChar(text[at + name.size()]);
    if (!before && !after) return true;
  }
  return false;
}

// A foreign-key failure (23503) carries the referencing table as its table whichever way it
// happened. Its detail, "Key (columns)=(values) ..." in every language, then names the
// referencing table when rows still point at a deleted key, and the referenced table when a new
// row points at a missing key. English details say so in words. (A table that refers to itself
// is told apart only by the English words.)
bool ChildRowsExist(std::string_view detail, std::string_view table) {
  if (Contains(detail, "is still referenced")) return true;
  if (Contains(detail, "is not present in table")) return false;
  const auto keyEnd = detail.rfind(')');
  return NamesWord(keyEnd == std::string_view::npos ? detail : detail.substr(keyEnd + 1), table);
}

bool SqlStateChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

struct ServerRefusal {
  std::string sqlState;        // empty when libpq failed on its own
  std::string sourceFunction;  // the server's function that refused, from the "LOCATION:" line
  std::string message;         // the text without SQLSTATE and location
};

// Reads the verbose form "...failed: FATAL:  28P01: text\nLOCATION:  function, file.c:123\n".
ServerRefusal ReadServerRefusal(std::string_view verbose) {
  ServerRefusal r;
  std::string text;
  std::size_t pos = 0;
  while (pos < verbose.size()) {
    std::size_t end = verbose.find('\n', pos);
    if (end == std::string_view::npos) end = verbose.size();
    std::string_view line = verbose.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind("LOCATION:", 0) == 0) {
      line.remove_prefix(9);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      if (r.sourceFunction.empty()) r.sourceFunction = std::string(line.substr(0, line.find(',')));
      continue;
    }
    // The severity (in the server's language) is followed by two blanks and the SQLSTATE.
    if (const auto at = line.find(":  "); at != std::string_view::npos && at + 10 <= line.size()) {
      const std::string_view code = line.substr(at + 3, 5);
      if (r.sqlState.empty() && std::all_of(code.begin(), code.end(), SqlStateChar) && line.substr(at + 8, 2) == ": ") {
        r.sqlState = std::string(code);
        text += std::string(line.substr(0, at + 3)) + std::string(line.substr(at + 10));
        text += '\n';
        continue;
      }
    }
    text += std::string(line);
    text += '\n';
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  r.message = std::move(text);
  return r;
}

}  // namespace

DbError::DbError(int oraCode, std::string sqlState, const std::string& message, bool transient, bool connectionLost)
    : std::runtime_error(WithCode(oraCode, sqlState, message)),
      oraCode_(oraCode),
      sqlState_(std::move(sqlState)),
      transient_(transient),
      connectionLost_(connectionLost) {}

ErrorClass ClassifySqlState(std::string_view state, std::string_view detail, std::string_view table) {
  if (state == "23505") return {ora::kUniqueViolation};
  if (state == "42P01") return {ora::kNoSuchTable};
  if (state == "42883" || state == "3F000") return {ora::kNoSuchObject};
  if (state == "42703") return {904};
  if (state == "28P01") return {ora::kBadLogin};
  if (state == "28000") return {ora::kAccountLocked};
  if (state == "23502") return {ora::kNotNull};
  if (state == "P0002" || state == "02000") return {ora::kNoData};
  if (state == "23503") return {ChildRowsExist(detail, table) ? ora::kChildRowsExist : ora::kParentKeyMissing};
  if (state == "40001") return {ora::kSerialization, true};
  if (state == "40P01") return {ora::kDeadlock, true};
  if (state == "55P03") return {ora::kResourceBusy, true};
  if (state == "57014") return {ora::kUserCancel, true};
  if (state == "57P01" || state == "57P02" || state == "57P03") return {ora::kEndOfChannel, true, true};
  if (state.size() == 5 && state.substr(0, 2) == "08") return {ora::kEndOfChannel, true, true};
  return {};
}

DbError ConnectError(std::string_view libpqMessage, bool passwordNeeded) {
  const ServerRefusal refusal = ReadServerRefusal(libpqMessage);
  const std::string& text = refusal.message;
  const std::string_view state = refusal.sqlState;
  auto make = [&](int code, bool transient) { return DbError(code, "", text, transient, true); };
  if (passwordNeeded) return make(ora::kNullPassword, false);
  if (state == "28P01") return make(ora::kBadLogin, false);
  if (state == "28000") {
    // The same state for a login that pg_hba.conf refuses and for a role that may not log in.
    return make(refusal.sourceFunction == "ClientAuthentication" ? ora::kBadLogin : ora::kAccountLocked, false);
  }
  // A login without CONNECT on the database (each login has its own): the number the administration
  // programs show as "not enough privileges, use the login ...", never a failure of the network.
  if (state == "42501" && refusal.sourceFunction == "CheckMyDatabase") return make(ora::kNoSuchObject, false);
  if (state == "3D000") return make(ora::kUnresolvedIdentifier, false);
  if (!state.empty()) return make(ora::kProtocolAdapter, true);  // too many connections, starting up, ...
  // libpq's own failures, whose texts are English (see OpenPgConnection).
  if (Contains(text, "definition of service")) return make(ora::kUnresolvedIdentifier, false);
  if (Contains(text, "could not translate host name")) return make(ora::kHostUnknown, false);
  return make(ora::kProtocolAdapter, true);
}

}  // namespace jvr::db
