/*
 * Keeps an ini file as a vector of UTF-8 lines and answers every read by reparsing those lines
 * with ParseLine, FindSection and FindKey. Every change edits a copy of the lines, writes the copy
 * to disk through Save, and only then replaces lines_, so a failed write leaves the object as it
 * was. Names are compared after FoldName. The file's line ending is remembered by Reload and
 * reused by Save.
 */
#include "platform/text/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/files/NewFile.h"
#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"

namespace jvr::text {
namespace {

// The "not found" index; FindKey accepts it as a header and passes it through, so lookups can be
// chained.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Blanks include CR, VT and FF, so stray characters of those kinds never become part of a name or
// value.
std::string_view Trim(std::string_view s) noexcept {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Case folding for names: ASCII and the Cyrillic letters of Windows-1251; other characters and
// invalid bytes stay as they are.
std::string FoldName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t pos = 0;
  while (pos < name.size()) {
    char32_t cp;
    const std::size_t start = pos;
    // An invalid byte is kept as it is, so names that are not UTF-8 still compare byte for byte.
    if (!text::NextUtf8(name, pos, cp)) {
      out.push_back(name[pos++]);
      continue;
    }
    // Upper-case letters map onto lower case: U+0410 becomes U+0430, U+0401 becomes U+0451 (+0x50)
    // and U+0490 becomes U+0491.
    if (cp >= U'A' && cp <= U'Z') {
      out.push_back(static_cast<char>(cp + 0x20));
    } else if (cp >= 0x0410 && cp <= 0x042F) {  // А..Я
      text::AppendUtf8(out, cp + 0x20);
    } else if (cp >= 0x0400 && cp <= 0x040F) {  // Ѐ..Џ, Ё among them
      text::AppendUtf8(out, cp + 0x50);
    } else if (cp == 0x0490) {  // Ґ
      text::AppendUtf8(out, 0x0491);
    } else {
      out.append(name.substr(start, pos - start));
    }
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) { return FoldName(a) == FoldName(b); }

// One line of the file as the profile functions see it.
struct Parsed {
  // Other covers blank lines, ";" comments, lines without '=' and lines with an empty key; lookups
  // skip them and writes keep them.
  enum class Kind { Other, Section, Key } kind = Kind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed, quotes not yet stripped
};

// "[ Main ]" gives Section "Main", and "[Main" without ']' also gives "Main". "  Port = 80 " gives
// Key "Port" with value "80". Only ';' starts a comment, so "#a=b" parses as a key.
Parsed ParseLine(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return {};
  if (t.front() == '[') {
    std::string_view name = t.substr(1);
    if (const auto close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
    return {Parsed::Kind::Section, Trim(name), {}};
  }
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  const std::string_view key = Trim(t.substr(0, eq));
  if (key.empty()) return {};
  return {Parsed::Kind::Key, key, Trim(t.substr(eq + 1))};
}

std::string_view StripQuotes(std::string_view v) noexcept {
  // Only a matching pair of the same kind is stripped: "\"x\"" gives x, "\"\"" gives an empty
  // value, and "\"x'" or a lone "\"" stay unchanged.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Index of the first header of `section`, or kNone.
std::size_t FindSection(const std::vector<std::string>& lines, std::string_view section) {
  // Only the first header counts, so lookups never see keys under a later header with the same
  // name.
  const std::string folded = FoldName(Trim(section));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Parsed p = ParseLine(lines[i]);
    if (p.kind == Parsed::Kind::Section && FoldName(p.name) == folded) return i;
  }
  return kNone;
}

// The line after the last line of the section whose header is at `header`.
std::size_t SectionEnd(const std::vector<std::string>& lines, std::size_t header) {
  // Runs to the next header or the end of the file, so comments and blank lines before the next
  // header belong to this section.
  std::size_t i = header + 1;
  while (i < lines.size() && ParseLine(lines[i]).kind != Parsed::Kind::Section) ++i;
  return i;
}

std::size_t FindKey(const std::vector<std::string>& lines, std::size_t header, std::string_view key) {
  if (header == kNone) return kNone;
  const std::string folded = FoldName(Trim(key));
  const std::size_t end = SectionEnd(lines, header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const Parsed p = ParseLine(lines[i]);
    // The first matching key wins; later duplicates in the section are not read.
    if (p.kind == Parsed::Kind::Key && FoldName(p.name) == folded) return i;
  }
  return kNone;
}

std::optional<std::string> FindValue(const std::vector<std::string>& lines, std::string_view section,
                                     std::string_view key) {
  const std::size_t at = FindKey(lines, FindSection(lines, section), key);
  if (at == kNone) return std::nullopt;
  // A key with an empty value gives an empty string, not nothing, so ReadString returns "" rather
  // than its default.
  return std::string(StripQuotes(ParseLine(lines[at]).value));
}

// Leading decimal digits with an optional sign; the rest of the text is ignored.
std::optional<int> ProfileInt(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  std::uint32_t n = 0;  // wraps on overflow, as the profile functions do
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = n * 10u + static_cast<std::uint32_t>(c - '0');
  }
  if (negative) n = 0u - n;
  return static_cast<int>(n);
}

std::string ErrnoText(int err) { return std::system_category().message(err); }

}  // namespace

// Reads the file at once, so construction throws IniFileError when an existing file cannot be
// read.
IniFile::IniFile(std::filesystem::path file, mode_t createMode) : file_(std::move(file)), createMode_(createMode) {
  Reload();
}

void IniFile::Reload() {
  // Builds into locals and assigns at the end, so a throw keeps the previous lines_. A file that
  // does not exist, or whose existence cannot be checked, reads as empty.
  std::vector<std::string> lines;
  bool crlf = false;
  std::error_code ec;
  if (std::filesystem::exists(file_, ec)) {
    std::ifstream in(file_, std::ios::binary);
    if (!in) throw IniFileError("Cannot read " + file_.string() + ": " + ErrnoText(errno));
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw IniFileError("Cannot read " + file_.string() + ": " + ErrnoText(errno));
    // The UTF-8 byte order mark is dropped so the first line still parses as a header.
    if (raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
    const std::string text = text::ToUtf8Lenient(raw);
    std::size_t start = 0;
    // A final "\n" adds no empty last line, while "a\n\nb" gives "a", "" and "b". One CR LF line
    // is enough to make every later write use CR LF.
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
        crlf = true;
      }
      lines.push_back(std::move(line));
      start = end + 1;
    }
  }
  lines_ = std::move(lines);
  crlf_ = crlf;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  if (auto v = FindValue(lines_, section, key)) return std::move(*v);
  return std::string(defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const auto v = FindValue(lines_, section, key);
  if (!v) return defaultValue;
  return ProfileInt(*v).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  const auto v = FindValue(lines_, section, key);
  if (!v) return defaultValue;
  // "TRUE" reads as true. "yes" falls back to the default, and "0x1" reads as 0, so it gives
  // false.
  if (text::EqualsNoCase(*v, "true")) return true;
  if (text::EqualsNoCase(*v, "false")) return false;
  const auto n = ProfileInt(*v);
  return n ? *n != 0 : defaultValue;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // The validity checks below keep a write from producing a line that reads back as a different
  // section or key.
  std::vector<std::string> lines = lines_;
  const std::string_view sec = Trim(section);
  const std::string_view k = Trim(key);
  // What the file cannot hold would change other entries when read back. A name that is not
  // UTF-8 would come back read as Windows-1251, another name than the one written.
  const auto hasBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  if (hasBreak(section) || hasBreak(key) || hasBreak(value) || sec.empty() || sec.find(']') != std::string_view::npos ||
      k.empty() || k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';' ||
      !text::IsValidUtf8(sec) || !text::IsValidUtf8(k)) {
    throw IniFileError("Cannot write [" + std::string(section) + "] " + std::string(key) + " into " + file_.string() +
                       ": the name or value does not fit an ini line");
  }
  // The trimmed key is written, while the value is written exactly as given; reading trims it
  // again.
  const std::string entry = std::string(k) + "=" + std::string(value);
  const std::size_t header = FindSection(lines, sec);
  if (header == kNone) {
    // A new section is appended at the end of the file, after a blank line unless the last line is
    // already blank.
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(sec) + "]");
    lines.push_back(entry);
  } else if (const std::size_t at = FindKey(lines, header, k); at != kNone) {
    // The existing line keeps the name as spelled in the file, and only the value is replaced.
    lines[at] = std::string(ParseLine(lines[at]).name) + "=" + std::string(value);
  } else {
    // After the section's last non-blank line, so the blank line before the next section stays.
    std::size_t pos = SectionEnd(lines, header);
    while (pos > header + 1 && Trim(lines[pos - 1]).empty()) --pos;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), entry);
  }
  // Save comes before the assignment, so lines_ changes only when the file was written.
  Save(lines);
  lines_ = std::move(lines);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  // "1" and "0" read back through ProfileInt in ReadBool.
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteQuotedString(std::string_view section, std::string_view key, std::string_view value) {
  WriteString(section, key, "\"" + std::string(value) + "\"");
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(lines_, section) != kNone; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(lines_, FindSection(lines_, section), key) != kNone;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  std::vector<std::string> folded;
  for (const auto& line : lines_) {
    const Parsed p = ParseLine(line);
    if (p.kind != Parsed::Kind::Section) continue;
    std::string f = FoldName(p.name);
    // Sections are deduplicated by folded name, and the first spelling in the file is reported.
    if (std::find(folded.begin(), folded.end(), f) != folded.end()) continue;
    folded.push_back(std::move(f));
    names.emplace_back(p.name);
  }
  return names;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  // Only the first section with that name is listed, and keys are deduplicated by SameName,
  // keeping the first spelling.
  const std::size_t header = FindSection(lines_, section);
  if (header == kNone) return keys;
  const std::size_t end = SectionEnd(lines_, header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const Parsed p = ParseLine(lines_[i]);
    if (p.kind != Parsed::Kind::Key) continue;
    bool seen = false;
    for (const auto& k : keys) seen = seen || SameName(k, p.name);
    if (!seen) keys.emplace_back(p.name);
  }
  return keys;
}

void IniFile::EraseSection(std::string_view section) {
  std::vector<std::string> lines = lines_;
  bool changed = false;
  // FindSection is repeated after each erase, so every header with that name goes, each with its
  // lines up to the next header. Nothing is saved when none was found.
  for (std::size_t header = FindSection(lines, section); header != kNone; header = FindSection(lines, section)) {
    const std::size_t end = SectionEnd(lines, header);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header), lines.begin() + static_cast<std::ptrdiff_t>(end));
    changed = true;
  }
  if (!changed) return;
  Save(lines);
  lines_ = std::move(lines);
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  std::vector<std::string> lines = lines_;
  const std::size_t header = FindSection(lines, section);
  bool changed = false;
  // Every matching key in the first matching section is removed. The header index stays valid
  // because all erased lines follow it.
  for (std::size_t at = FindKey(lines, header, key); at != kNone; at = FindKey(lines, header, key)) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    changed = true;
  }
  if (!changed) return;
  Save(lines);
  lines_ = std::move(lines);
}

void IniFile::Save(const std::vector<std::string>& lines) const {
  // A link is followed, so the file it names is replaced and the link stays.
  std::error_code ec;
  std::filesystem::path target = file_;
  // If resolving the link fails, the error code makes the write fall back to the path itself.
  if (std::filesystem::is_symlink(file_, ec)) target = std::filesystem::weakly_canonical(file_, ec);
  if (ec) target = file_;
  const auto fail = [&target](const char* what, int err) {
    throw IniFileError(std::string("Cannot ") + what + " " + target.string() + ": " + ErrnoText(err));
  };

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  // The permission bits of an existing file, including the special bits, are kept; createMode_
  // applies only to a new file.
  const mode_t mode = exists ? (existing.st_mode & 07777) : createMode_;

  std::string content;
  // Every line, the last included, gets the file's line ending.
  for (const auto& line : lines) {
    content += line;
    content += crlf_ ? "\r\n" : "\n";
  }
  if (encoding_ == IniEncoding::Cp1251) content = text::Utf8ToCp1251(content);

  try {
    files::AtomicFile out(target, mode);
    // The mode is set explicitly on the descriptor so the result does not depend on how the
    // temporary file was created.
    if (::fchmod(out.fd(), mode) != 0) fail("write", errno);
    // If setting both owner and group is refused, only the group is set; a failure of that second
    // call is ignored.
    if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
      // Keeps the group (and the owner, when allowed) of the file being replaced.
      if (::fchown(out.fd(), existing.st_uid, existing.st_gid) != 0)
        (void)!::fchown(out.fd(), static_cast<uid_t>(-1), existing.st_gid);
    }
    out.Write(content);
    out.Close();
    // The inner IniFileError is not a filesystem_error, so the outer handler does not catch it
    // again, and a failed rename is reported as "replace".
    try {
      out.Commit();
    } catch (const std::filesystem::filesystem_error& e) {
      fail("replace", e.code().value());
    }
  } catch (const std::filesystem::filesystem_error& e) {
    fail("write", e.code().value());
  }
}

}  // namespace jvr::text
