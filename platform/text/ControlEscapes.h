#pragma once

#include <string>
#include <string_view>

namespace jvr::text {

// A text as one line of a journal: every control character is written visibly, so that a text
// from outside (an address field, a server's answer) can never end the line or begin another.
// CR, LF and TAB become "\r", "\n" and "\t", the other C0 controls and DEL "\xNN" (two upper-case
// hex digits), the C1 controls (U+0080..U+009F in UTF-8) "\u00NN". Everything else stays byte for
// byte, a backslash too, so a line without control characters is unchanged.
[[nodiscard]] std::string EscapeControlCharacters(std::string_view text);

}  // namespace jvr::text
