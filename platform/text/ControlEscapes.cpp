/*
 * Escapes control characters for one-line journal output in two passes. NeedsEscapes scans first,
 * so a text with none comes back as a plain copy; otherwise the loop writes each byte either
 * unchanged or as an escape.
 */
#include "platform/text/ControlEscapes.h"

#include <algorithm>

namespace jvr::text {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsC0(unsigned char c) noexcept { return c < 0x20 || c == 0x7F; }

// The lead and continuation byte of a C1 control in UTF-8.
bool IsC1(std::string_view text, std::size_t at) noexcept {
  return at + 1 < text.size() && static_cast<unsigned char>(text[at]) == 0xC2 &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

bool NeedsEscapes(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsC0(static_cast<unsigned char>(text[i])) || IsC1(text, i)) return true;
  }
  return false;
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  if (!NeedsEscapes(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (IsC0(c)) {
      // The high and low nibble index kHex, so byte 0x1B becomes "\x1B".
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else if (IsC1(text, i)) {
      const auto code = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace jvr::text
