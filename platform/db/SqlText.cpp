/*
 * Scans SQL text in one pass, copying untouched each stretch that SkipOpaque recognizes (quoted
 * literals and names, comments, dollar-quoted bodies) and acting only on the text between them.
 * FindMacros and SubstituteMacros look there for "&name" references. PrepareText first substitutes
 * macros and then numbers ":name" parameters as "$n", so a macro value may itself carry ":name"
 * parameters that get numbered. ResolveRoutineName and QuoteIdent turn names into the server's
 * form.
 */
#include "platform/db/SqlText.h"

#include "platform/text/Utf8.h"

namespace jvr::db {
namespace {

// Bytes of 0x80 and above count as letters, so a UTF-8 encoded name is read whole as one
// identifier.
bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
// '$' and '#' may continue a name but never start one; SkipOpaque relies on '$' being a name
// character to tell "a$b" from a dollar quote.
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#'; }

// Length of the piece of SQL at `pos` that must be copied untouched (a literal, a quoted name, a
// dollar-quoted body or a comment), or 0 when none starts there.
std::size_t SkipOpaque(std::string_view sql, std::size_t pos) {
  const char c = sql[pos];
  // At the end of the text `next` is '\0', so the two-character checks below need no bounds test
  // of their own.
  const char next = pos + 1 < sql.size() ? sql[pos + 1] : '\0';
  if (c == '\'' || c == '"') {
    std::size_t i = pos + 1;
    while (i < sql.size()) {
      if (sql[i] == c) {
        // A doubled quote, as in 'it''s', is the quote itself inside the literal, so both are
        // stepped over and the scan goes on.
        if (i + 1 < sql.size() && sql[i + 1] == c) {
          i += 2;
          continue;
        }
        return i + 1 - pos;
      }
      // E'...' strings may escape a quote with a backslash.
      if (c == '\'' && sql[i] == '\\' && pos > 0 && (sql[pos - 1] == 'E' || sql[pos - 1] == 'e')) ++i;
      ++i;
    }
    // An unclosed literal runs to the end of the text, so nothing after a stray quote is read as a
    // macro or a parameter.
    return sql.size() - pos;
  }
  if (c == '-' && next == '-') {
    const auto end = sql.find('\n', pos);
    // The comment stops before its newline, which is then copied as ordinary text.
    return (end == std::string_view::npos ? sql.size() : end) - pos;
  }
  if (c == '/' && next == '*') {
    const auto end = sql.find("*/", pos + 2);
    return (end == std::string_view::npos ? sql.size() : end + 2) - pos;
  }
  // A '$' right after a name character belongs to that name and starts no quote.
  if (c == '$' && (pos == 0 || !IsIdentChar(sql[pos - 1]))) {
    std::size_t i = pos + 1;
    while (i < sql.size() && IsIdentChar(sql[i]) && sql[i] != '$') ++i;
    // The tag runs from the opening '$' through the next one, e.g. "$body$" or "$$", and the body
    // ends at the next identical tag.
    if (i < sql.size() && sql[i] == '$') {
      const std::string_view tag = sql.substr(pos, i + 1 - pos);
      const auto end = sql.find(tag, i + 1);
      return (end == std::string_view::npos ? sql.size() : end + tag.size()) - pos;
    }
  }
  return 0;
}

}  // namespace

// A reference needs a letter, '_' or a high byte after the '&', so "a & 1" and "&&" are not
// references. Example: "x = &Tbl_1" gives name "TBL_1", position 4, length 6.
std::vector<MacroRef> FindMacros(std::string_view sql) {
  std::vector<MacroRef> refs;
  std::size_t pos = 0;
  while (pos < sql.size()) {
    if (const std::size_t n = SkipOpaque(sql, pos)) {
      pos += n;
      continue;
    }
    if (sql[pos] == '&' && pos + 1 < sql.size() && IsIdentStart(sql[pos + 1])) {
      std::size_t end = pos + 1;
      while (end < sql.size() && IsIdentChar(sql[end])) ++end;
      refs.push_back(MacroRef{text::AsciiUpper(sql.substr(pos + 1, end - pos - 1)), pos, end - pos});
      pos = end;
      continue;
    }
    ++pos;
  }
  return refs;
}

// Stricter than IsIdentChar: no '#' and no byte of 0x80 or above, and more than 63 bytes is
// refused.
bool IsPlainIdentifier(std::string_view name) noexcept {
  if (name.empty() || name.size() > 63 || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    if (!plain) return false;
  }
  return true;
}

std::string SubstituteMacros(std::string_view sql, const Macros& macros) {
  // With no macros the text is returned without a scan.
  if (macros.empty()) return std::string(sql);
  std::string out;
  out.reserve(sql.size());
  std::size_t pos = 0;
  while (pos < sql.size()) {
    if (const std::size_t n = SkipOpaque(sql, pos)) {
      out.append(sql.substr(pos, n));
      pos += n;
      continue;
    }
    if (sql[pos] == '&' && pos + 1 < sql.size() && IsIdentStart(sql[pos + 1])) {
      std::size_t end = pos + 1;
      while (end < sql.size() && IsIdentChar(sql[end])) ++end;
      const std::string_view name = sql.substr(pos + 1, end - pos - 1);
      const std::string* value = nullptr;
      // Every pair is compared and the last match wins, so a name given twice takes its later
      // value.
      for (const auto& [key, v] : macros) {
        if (text::EqualsNoCase(key, name)) value = &v;
      }
      // An unknown "&name" falls through: the '&' is copied alone and the name follows as ordinary
      // characters.
      if (value) {
        out += *value;
        pos = end;
        continue;
      }
    }
    out.push_back(sql[pos++]);
  }
  return out;
}

PreparedText PrepareText(std::string_view source, const Macros& macros) {
  const std::string sql = SubstituteMacros(source, macros);
  PreparedText result;
  result.sql.reserve(sql.size());
  std::size_t pos = 0;
  while (pos < sql.size()) {
    if (const std::size_t n = SkipOpaque(sql, pos)) {
      result.sql.append(sql, pos, n);
      pos += n;
      continue;
    }
    const char c = sql[pos];
    // A "::" cast is copied whole so its second ':' cannot start a parameter; "x::text" stays as
    // it is.
    if (c == ':' && pos + 1 < sql.size() && sql[pos + 1] == ':') {
      result.sql += "::";
      pos += 2;
      continue;
    }
    // A ':' right after a name character is left alone, so "a:b" keeps its text, while ":b" after
    // a space, '(' or ',' becomes a parameter.
    if (c == ':' && pos + 1 < sql.size() && IsIdentStart(sql[pos + 1]) &&
        !(pos > 0 && IsIdentChar(sql[pos - 1]) && sql[pos - 1] != ' ')) {
      std::size_t end = pos + 1;
      while (end < sql.size() && IsIdentChar(sql[end])) ++end;
      const std::string name = text::AsciiUpper(std::string_view(sql).substr(pos + 1, end - pos - 1));
      std::size_t index = 0;
      while (index < result.paramNames.size() && result.paramNames[index] != name) ++index;
      if (index == result.paramNames.size()) result.paramNames.push_back(name);
      result.sql += "$" + std::to_string(index + 1);
      pos = end;
      continue;
    }
    result.sql.push_back(c);
    ++pos;
  }
  return result;
}

RoutineName ResolveRoutineName(std::string_view oracleName, std::string_view sessionSchema) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto dot = oracleName.find('.', start);
    // With dot at npos, substr clamps the count, so the last part runs to the end of the name.
    parts.push_back(text::AsciiLower(oracleName.substr(start, dot - start)));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  RoutineName r;
  if (parts.size() >= 3) {
    r.schema = parts[0];
    r.name = parts[1] + "__" + parts[2];
  } else if (parts.size() == 2) {
    // With sessionSchema "jvr", "JVR.GET_X" gives {"jvr", "get_x"}, while "UTILS.GET_X" gives {"",
    // "utils__get_x"}.
    if (!sessionSchema.empty() && text::EqualsNoCase(parts[0], sessionSchema)) {
      r.schema = parts[0];
      r.name = parts[1];
    } else {
      r.name = parts[0] + "__" + parts[1];
    }
  } else {
    r.name = parts[0];
  }
  return r;
}

// Each '"' is doubled, so a"b becomes "a""b" in quotes.
std::string QuoteIdent(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace jvr::db
