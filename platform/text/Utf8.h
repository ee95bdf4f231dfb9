#pragma once

#include <string>
#include <string_view>

namespace jvr::text {

// Appends the UTF-8 form of a code point (a surrogate or a value above U+10FFFF becomes U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

// Decodes one character at `pos` and advances `pos`. Returns false, leaving `pos` unchanged,
// when the bytes there are no valid UTF-8 sequence (overlong forms and surrogates included).
[[nodiscard]] bool NextUtf8(std::string_view text, std::size_t& pos, char32_t& cp) noexcept;

[[nodiscard]] bool IsValidUtf8(std::string_view text) noexcept;
// The bytes at the start of the text that are valid UTF-8 (as NextUtf8 reads it), all of them for
// a valid text.
[[nodiscard]] std::size_t ValidUtf8Length(std::string_view text) noexcept;

// Valid UTF-8 stays as it is; otherwise each byte that is not part of a valid sequence is read
// as a Windows-1251 byte (texts that older writers stored as raw ANSI).
[[nodiscard]] std::string ToUtf8Lenient(std::string_view text);

// ASCII-only case folding, for names of sections, keys, columns and parameters.
[[nodiscard]] std::string AsciiUpper(std::string_view text);
[[nodiscard]] std::string AsciiLower(std::string_view text);
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b) noexcept;

// The text without the blanks, tabs and line ends around it.
[[nodiscard]] std::string_view TrimBlanks(std::string_view text) noexcept;

}  // namespace jvr::text
