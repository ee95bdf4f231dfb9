#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jvr::text {

// The databases and the original's "ANSI" texts use Windows-1251. This is the one table the
// programs convert with.

// The code point of one Windows-1251 byte (0x98 is unassigned and maps to U+FFFD).
[[nodiscard]] char32_t Cp1251ToCodePoint(unsigned char byte) noexcept;

// The Windows-1251 byte of a code point, or nothing when the code page lacks it.
[[nodiscard]] std::optional<unsigned char> CodePointToCp1251(char32_t cp) noexcept;

// Windows-1251 bytes to UTF-8.
[[nodiscard]] std::string Cp1251ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1251; a character the code page lacks becomes `replacement`.
// Invalid UTF-8 bytes are taken as Windows-1251 bytes already.
[[nodiscard]] std::string Utf8ToCp1251(std::string_view utf8, char replacement = '?');

// The characters of a UTF-8 text that Windows-1251 lacks, each once, in the order they first
// appear; empty when the text converts whole. Invalid bytes count as Windows-1251 bytes already.
[[nodiscard]] std::string CharsOutsideCp1251(std::string_view utf8);

}  // namespace jvr::text
