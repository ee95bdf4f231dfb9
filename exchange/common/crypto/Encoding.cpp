/*
 * Converts bytes to upper-case hex and to Base64 broken into lines, and back again. The decoders
 * are lenient in different ways: hex decoding stops quietly and keeps what it has, while Base64
 * decoding skips blanks and gives nothing at the first bad character.
 */
#include "exchange/common/crypto/Encoding.h"

#include <array>
#include <cstdint>

namespace jvr::crypto {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kBase64Line = 64;

int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int Base64Value(char c) noexcept {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string BinToHexStr(std::string_view bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex.push_back(kHexDigits[byte >> 4]);
    hex.push_back(kHexDigits[byte & 0x0F]);
  }
  return hex;
}

std::string HexStrToBin(std::string_view hex) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  // The `i + 1 < size` test drops an odd last digit, so "AB1" gives the single byte 0xAB; a
  // non-hex pair ends decoding, and the bytes before it are kept.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = HexValue(hex[i]);
    const int lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return bytes;
}

std::string BinaryToBase64(std::string_view bytes) {
  std::string text;
  std::size_t lineLength = 0;
  auto put = [&](char c) {
    text.push_back(c);
    // A "\r\n" follows every 64th character, so 48 input bytes (64 characters) end with exactly
    // one line break, and the final test adds no second one; empty input gives empty text.
    if (++lineLength == kBase64Line) {
      text += "\r\n";
      lineLength = 0;
    }
  };
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                            (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    put(kBase64[(v >> 18) & 63]);
    put(kBase64[(v >> 12) & 63]);
    put(kBase64[(v >> 6) & 63]);
    put(kBase64[v & 63]);
  }
  // One byte left gives two characters and "=="; two bytes left give three characters and "=". In
  // both cases the missing low bits of v are zero.
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    put(kBase64[(v >> 18) & 63]);
    put(kBase64[(v >> 12) & 63]);
    put(rest == 2 ? kBase64[(v >> 6) & 63] : '=');
    put('=');
  }
  if (lineLength > 0) text += "\r\n";
  return text;
}

std::optional<std::string> Base64ToBinary(std::string_view text) {
  std::string bytes;
  std::uint32_t accumulator = 0;
  int bits = 0;
  int padding = 0;
  // Each character adds 6 bits; a byte is emitted once 8 bits collect, and the older bits shifted
  // past 32 are lost without harm. Four characters give 24 bits, three bytes, and leave bits at 0.
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int value = Base64Value(c);
    // Any character that is not in the alphabet is rejected too, not only one after '='.
    if (value < 0 || padding > 0) return std::nullopt;  // a character after the padding
    accumulator = (accumulator << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
    }
  }
  // Leftover bits show an incomplete group: 1 character leaves 6 (rejected), 2 leave 4, 3 leave 2.
  // The count of '=' is only checked against 2, not matched to the leftover.
  if (padding > 2 || bits >= 6) return std::nullopt;  // a lone sixth of a byte
  return bytes;
}

}  // namespace jvr::crypto
