#pragma once

#include <string>
#include <string_view>

namespace jvr {

// The framework's names for the "\u" escape coding, whose one home is platform/text
// (UnicodeEscapes.h, where the rule is described).
[[nodiscard]] int HexToIntDef(std::string_view text) noexcept;
[[nodiscard]] std::string EncodeUnicodeChar(char32_t ch);
[[nodiscard]] std::string EncodeUnicodeEscapes(std::string_view utf8);
[[nodiscard]] std::string DecodeUnicodeEscapes(std::string_view text);

}  // namespace jvr
