#include "ComUnits/LangUtils.h"

#include "platform/text/UnicodeEscapes.h"

namespace jvr::comunits {

int HexToIntDef(std::string_view text) noexcept { return text::HexToIntDef(text); }
std::string EncodeUnicodeChar(char32_t ch) { return text::EncodeUnicodeChar(ch); }
std::string EncodeUnicodeEscapes(std::string_view utf8) { return text::EncodeUnicodeEscapes(utf8); }
std::string DecodeUnicodeEscapes(std::string_view text) { return text::DecodeUnicodeEscapes(text); }

}  // namespace jvr::comunits
