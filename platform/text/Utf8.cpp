/*
 * Converts between code points and UTF-8 bytes and offers small ASCII-only text helpers. NextUtf8
 * is the strict decoder. ValidUtf8Length reads ASCII and two-byte forms in place and hands every
 * other lead byte to NextUtf8. IsValidUtf8 and ToUtf8Lenient build on that length, and
 * ToUtf8Lenient falls back to Windows-1251 byte by byte where NextUtf8 refuses. AppendUtf8 is the
 * encoder those fallbacks write through, and no function keeps state between calls.
 */
#include "platform/text/Utf8.h"

#include "platform/text/Cp1251.h"

namespace jvr::text {

void AppendUtf8(std::string& out, char32_t cp) {
  // Anything that is not a scalar value is replaced before encoding, so the output is always valid
  // UTF-8; U+D800, for example, is written as EF BF BD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // Example: U+0436 is 0x436; 0x436 >> 6 is 0x10, giving 0xD0, and 0x436 & 0x3F is 0x36, giving
    // 0xB6, so the bytes are D0 B6.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool NextUtf8(std::string_view text, std::size_t& pos, char32_t& cp) noexcept {
  if (pos >= text.size()) return false;
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    cp = b0;
    ++pos;
    return true;
  }
  std::size_t len;
  char32_t value;
  char32_t min;
  // The lead bytes C0 and C1 pass this mask; the `min` check below refuses them, because they can
  // only form overlong encodings.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, value = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, value = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, value = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // A sequence cut off by the end of the view fails here, before any byte past the end is read.
  if (pos + len > text.size()) return false;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return false;
    value = (value << 6) | (b & 0x3F);
  }
  // Overlong forms, values above U+10FFFF and surrogates are refused. For example, C0 AF decodes
  // to 0x2F, which is below 0x80, and ED A0 80 decodes to 0xD800.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  cp = value;
  pos += len;
  return true;
}

std::size_t ValidUtf8Length(std::string_view text) noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size) {
    const unsigned b0 = bytes[pos];
    // ASCII and the two-byte forms (Cyrillic among them) are most of every text: read in place.
    if (b0 < 0x80) {
      ++pos;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      // C0 and C1 are excluded by the range above, so only the continuation byte needs checking:
      // every C2..DF pair decodes to 0x80..0x7FF, which is never overlong and never a surrogate. A
      // lead byte in the last position stops the scan.
      if (pos + 1 >= size || (bytes[pos + 1] & 0xC0) != 0x80) break;
      pos += 2;
    } else {
      char32_t cp;
      // NextUtf8 leaves `pos` unchanged when it fails, so the break returns the offset of the
      // first byte that cannot be read.
      if (!NextUtf8(text, pos, cp)) break;
    }
  }
  return pos;
}

bool IsValidUtf8(std::string_view text) noexcept { return ValidUtf8Length(text) == text.size(); }

std::string ToUtf8Lenient(std::string_view text) {
  // The common case of valid input is copied whole, without decoding it byte by byte.
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp;
    const std::size_t start = pos;
    if (NextUtf8(text, pos, cp)) {
      out.append(text.substr(start, pos - start));
    } else {
      // Only the one refused byte is taken as Windows-1251. The byte after it is tried again as
      // UTF-8, so a stray lead byte does not swallow the valid text that follows it.
      AppendUtf8(out, Cp1251ToCodePoint(static_cast<unsigned char>(text[pos++])));
    }
  }
  return out;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Bytes at or above 0x80 are never touched, so the case of UTF-8 Cyrillic is kept.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Both sides are folded to upper case before they are compared, so "Key" and "KEY" are equal
    // but "é" and "É" are not.
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) noexcept {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  // An empty text, or one made only of blanks, gives an empty view.
  if (first == std::string_view::npos) return {};
  // `find_last_not_of` cannot return npos here, because `first` already found a non-blank
  // character.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace jvr::text
