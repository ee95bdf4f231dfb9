/*
 * Converts between Windows-1251 bytes and Unicode through one 64-entry table for 0x80..0xBF, with
 * ASCII and 0xC0..0xFF computed instead. Cp1251ToCodePoint and CodePointToCp1251 map single
 * characters. The string functions walk the text with NextUtf8 and AppendUtf8 and apply them per
 * character.
 */
#include "platform/text/Cp1251.h"

#include <array>

#include "platform/text/Utf8.h"

namespace jvr::text {
namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

}  // namespace

char32_t Cp1251ToCodePoint(unsigned char byte) noexcept {
  if (byte < 0x80) return byte;
  // The upper quarter is contiguous: 0xC0 gives U+0410 and 0xFF gives U+044F.
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kHigh[byte - 0x80];
}

std::optional<unsigned char> CodePointToCp1251(char32_t cp) noexcept {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(0xC0 + (cp - 0x0410));
  // A reverse lookup by linear scan of the 64 entries. U+FFFD is refused, so no byte is ever
  // produced for the replacement character.
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp && cp != 0xFFFD) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  // A size hint only: each byte becomes one to three UTF-8 bytes.
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) AppendUtf8(out, Cp1251ToCodePoint(b));
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    // A byte that does not start valid UTF-8 is copied unchanged, so text already in Windows-1251
    // passes through as it is.
    if (!NextUtf8(utf8, pos, cp)) {
      out.push_back(utf8[pos++]);
      continue;
    }
    auto byte = CodePointToCp1251(cp);
    out.push_back(byte ? static_cast<char>(*byte) : replacement);
  }
  return out;
}

std::string CharsOutsideCp1251(std::string_view utf8) {
  std::string lacking;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    char32_t cp;
    if (!NextUtf8(utf8, pos, cp)) {
      ++pos;
      continue;
    }
    // Characters that convert are skipped; invalid bytes were already skipped above.
    if (CodePointToCp1251(cp)) continue;
    const std::string_view one = utf8.substr(start, pos - start);
    // Each character is appended only the first time, so "日本日" gives "日本".
    if (lacking.find(one) == std::string::npos) lacking.append(one);
  }
  return lacking;
}

}  // namespace jvr::text
