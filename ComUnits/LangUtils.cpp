#include "ComUnits/LangUtils.h"

#include "platform/text/UnicodeEscapes.h"

namespace jvr::comunits {

int HexToIntDef(std::string_view text) noexcept { return text::HexToIntDef(text); }
std::string EncodeUnicodeChar(char32_t ch) { return text::EncodeUnicodeChar(ch); }
std::string EncodeUnicodeEscapes(std::string_view utf8) { return text::EncodeUnicodeEscapes(utf8); }
std::string DecodeUnicodeEscapes(std::string_view text) { return text::DecodeUnicodeEscapes(text); }

std::string FillText(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string filled;
  auto value = values.begin();
  std::size_t from = 0;
  // The loop stops at the first of two ends, text or values. For example, FillText("%s of %s",
  // {"3"}) gives "3 of %s", because the text after the last used mark is appended unchanged.
  for (std::size_t at = text.find("%s"); at != std::string_view::npos && value != values.end();
       at = text.find("%s", from)) {
    filled.append(text.substr(from, at - from));
    filled.append(*value++);
    // The next search starts after the mark, in the translated text and not in the result, so a
    // value that itself holds "%s" is never filled again.
    from = at + 2;
  }
  filled.append(text.substr(from));
  return filled;
}

}  // namespace jvr::comunits
