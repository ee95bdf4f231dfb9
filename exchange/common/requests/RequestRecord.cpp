#include "exchange/common/requests/RequestRecord.h"

#include "ComUnits/LangUtils.h"
#include "platform/text/Utf8.h"

namespace jvr::requests {

AnsiColumnText FitAnsiColumn(std::string_view utf8, std::size_t limit) {
  std::size_t used = 0;  // coded characters so far
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t next = pos;
    char32_t cp = 0;
    std::size_t width = 1;  // a byte that is no UTF-8 is taken as one Windows-1251 character
    if (text::NextUtf8(utf8, next, cp)) {
      const std::string coded = EncodeUnicodeChar(cp);
      width = coded.size() > 1 && coded[0] == '\\' ? coded.size() : 1;
    } else {
      next = pos + 1;
    }
    if (used + width > limit) return {std::string(utf8.substr(0, pos)), true};
    used += width;
    pos = next;
  }
  return {std::string(utf8), false};
}

}  // namespace jvr::requests
