#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jvr::db {

// Macros of a query text: "&name" is replaced by the value (names compare case-insensitively);
// a "&" that names no macro stays as it is.
using Macros = std::vector<std::pair<std::string, std::string>>;

// A query text made ready for the server: macros substituted and ":name" parameters turned into
// "$n" (one number per distinct name, in order of first appearance). Literals, quoted names,
// dollar-quoted bodies, comments and "::" casts are left alone.
struct PreparedText {
  std::string sql;
  std::vector<std::string> paramNames;  // upper case, index n-1 for "$n"
};

// One "&name" of a query text outside literals and comments: the name upper case, where the "&"
// stands and how long the reference is.
struct MacroRef {
  std::string name;
  std::size_t position = 0;
  std::size_t length = 0;
};
[[nodiscard]] std::vector<MacroRef> FindMacros(std::string_view sql);

// A plain SQL identifier: letters, digits, "_", "$"; not starting with a digit; 1 to 63 bytes.
[[nodiscard]] bool IsPlainIdentifier(std::string_view name) noexcept;

[[nodiscard]] std::string SubstituteMacros(std::string_view sql, const Macros& macros);
[[nodiscard]] PreparedText PrepareText(std::string_view sql, const Macros& macros = {});

// "PKG.NAME" -> {"", "pkg__name"}; "SCHEMA.PKG.NAME" -> {"schema", "pkg__name"}; "NAME" -> {"", "name"}.
// A two-part name whose first part is `sessionSchema` (any letter case) is schema + routine.
struct RoutineName {
  std::string schema;
  std::string name;
};
[[nodiscard]] RoutineName ResolveRoutineName(std::string_view oracleName, std::string_view sessionSchema);

// A name quoted as an SQL identifier.
[[nodiscard]] std::string QuoteIdent(std::string_view name);

}  // namespace jvr::db
