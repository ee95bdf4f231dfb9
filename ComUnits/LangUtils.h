#pragma once

#include <string>
#include <string_view>

namespace jvr {

// The "\u" escape coding by which every program keeps Unicode text in the Windows-1251
// databases. Texts are UTF-8 on both sides of these functions.
//
// Kept as themselves: U+0000..U+00BF and U+0400..U+04FF that Windows-1251 can hold.
// Escaped as "\u" and four upper-case hex digits: everything else, including the kept ranges'
// characters that Windows-1251 lacks (so nothing turns into "?"); a character above U+FFFF is
// written as the two escapes of its UTF-16 surrogate pair.

// "$" is put in front of the text unless it holds one; the hexadecimal value, or 0 when the text
// is no valid number.
[[nodiscard]] int HexToIntDef(std::string_view text) noexcept;

[[nodiscard]] std::string EncodeUnicodeChar(char32_t ch);
[[nodiscard]] std::string EncodeUnicodeEscapes(std::string_view utf8);

// Each "\u" and (at most) four characters becomes one character; a surrogate pair written as two
// escapes is joined again, a lone surrogate becomes U+FFFD. Bytes that are not valid UTF-8 are
// read as Windows-1251.
[[nodiscard]] std::string DecodeUnicodeEscapes(std::string_view text);

}  // namespace jvr

// Language files.
#include <vector>

namespace jvr {

// One language file: "<program>_*.ini" with a [TITLE] section.
struct TLangRecord {
  std::string LangFile;  // file name without folder
  std::string LangName;  // [TITLE] rstrLangName
  int LangId = 0;        // [TITLE] rstrLangId, 0 when missing
};
using TLangList = std::vector<TLangRecord>;

// The language files matching Mask ("<folder>/<program>_*.ini"; "*" and "?" in the file name part,
// matched regardless of case), sorted by file name regardless of case. A matching file without a
// [TITLE] section is no language file and is left out.
void GetLanguageFiles(const std::string& Mask, TLangList& List);

}  // namespace jvr
