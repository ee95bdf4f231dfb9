#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jvr::text {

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

// One character by the rule above (a backslash stays itself here: only the whole text shows
// whether it would start an escape).
[[nodiscard]] std::string EncodeUnicodeChar(char32_t ch);
// Every character by EncodeUnicodeChar, except that a backslash followed by "u" is written as
// "\u005C", so that a typed "C:\users" or "\u00E9" comes back from DecodeUnicodeEscapes as typed.
[[nodiscard]] std::string EncodeUnicodeEscapes(std::string_view utf8);
// The same, appended to `out`.
void AppendUnicodeEscapes(std::string& out, std::string_view utf8);

// The characters the text takes once escaped: what a database column's length counts of it.
[[nodiscard]] std::size_t EscapedLength(std::string_view utf8);

// Each "\u" and (at most) four characters becomes one character; a surrogate pair written as two
// escapes is joined again, a lone surrogate becomes U+FFFD. Bytes that are not valid UTF-8 are
// read as Windows-1251.
[[nodiscard]] std::string DecodeUnicodeEscapes(std::string_view text);

}  // namespace jvr::text
