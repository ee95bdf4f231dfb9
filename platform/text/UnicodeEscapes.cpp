#include "platform/text/UnicodeEscapes.h"

#include <optional>

#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"

namespace jvr::text {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendEscape(std::string& out, unsigned code) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHexDigits[(code >> shift) & 0xF]);
}

bool InKeptRange(char32_t ch) { return ch <= 0x00BF || (ch >= 0x0400 && ch <= 0x04FF); }

std::optional<unsigned> HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return unsigned(c - '0');
  if (c >= 'a' && c <= 'f') return unsigned(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return unsigned(c - 'A' + 10);
  return std::nullopt;
}

// One character of the text at pos: a valid UTF-8 sequence, or else one Windows-1251 byte.
char32_t TakeChar(std::string_view text, std::size_t& pos) {
  char32_t cp;
  if (NextUtf8(text, pos, cp)) return cp;
  return Cp1251ToCodePoint(static_cast<unsigned char>(text[pos++]));
}

void AppendUnicodeChar(std::string& out, char32_t ch) {
  if (InKeptRange(ch) && CodePointToCp1251(ch)) {
    AppendUtf8(out, ch);
  } else if (ch > 0xFFFF && ch <= 0x10FFFF) {
    const char32_t v = ch - 0x10000;
    AppendEscape(out, 0xD800 + (v >> 10));
    AppendEscape(out, 0xDC00 + (v & 0x3FF));
  } else {
    AppendEscape(out, ch > 0x10FFFF ? 0xFFFD : static_cast<unsigned>(ch));
  }
}

bool IsHighSurrogate(unsigned c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(unsigned c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

int HexToIntDef(std::string_view text) noexcept {
  // Delphi's StrToIntDef("$" + text): a "$" anywhere but in front is no number.
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '$') digits.remove_prefix(1);
  if (digits.empty() || digits.find('$') != std::string_view::npos) return 0;
  unsigned long long value = 0;
  for (char c : digits) {
    auto d = HexDigitValue(c);
    if (!d) return 0;
    value = value * 16 + *d;
    if (value > 0xFFFFFFFFull) return 0;
  }
  return static_cast<int>(static_cast<unsigned>(value));
}

std::string EncodeUnicodeChar(char32_t ch) {
  std::string out;
  AppendUnicodeChar(out, ch);
  return out;
}

std::string EncodeUnicodeEscapes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 4);
  AppendUnicodeEscapes(out, utf8);
  return out;
}

void AppendUnicodeEscapes(std::string& out, std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // A run of ASCII other than the backslash is kept as it is.
    std::size_t end = pos;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80 && utf8[end] != '\\') ++end;
    out.append(utf8, pos, end - pos);
    pos = end;
    if (pos == utf8.size()) break;
    const char32_t ch = TakeChar(utf8, pos);
    // Every reader takes "\u" as the start of an escape, whatever follows it.
    if (ch == U'\\' && pos < utf8.size() && utf8[pos] == 'u') {
      AppendEscape(out, ch);
    } else {
      AppendUnicodeChar(out, ch);
    }
  }
}

std::size_t EscapedLength(std::string_view utf8) {
  const std::string escaped = EncodeUnicodeEscapes(utf8);
  std::size_t length = 0;
  for (const char c : escaped) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;
  }
  return length;
}

std::string DecodeUnicodeEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  unsigned pendingHigh = 0;  // a high surrogate waiting for its low half; 0 when none
  auto flushPending = [&] {
    if (pendingHigh != 0) AppendUtf8(out, 0xFFFD);
    pendingHigh = 0;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '\\' && pos + 1 < text.size() && text[pos + 1] == 'u') {
      const auto code = static_cast<unsigned>(HexToIntDef(text.substr(pos + 2, 4))) & 0xFFFF;
      pos += 6;
      if (IsHighSurrogate(code)) {
        flushPending();
        pendingHigh = code;
      } else if (IsLowSurrogate(code)) {
        if (pendingHigh != 0) {
          AppendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00));
          pendingHigh = 0;
        } else {
          AppendUtf8(out, 0xFFFD);
        }
      } else {
        flushPending();
        AppendUtf8(out, code);
      }
      continue;
    }
    flushPending();
    // The text up to the next backslash as it is where it is valid UTF-8 (decoding and encoding
    // it again gives the same bytes), a byte that is not read as Windows-1251. No valid sequence
    // holds a backslash byte, so none reaches past the run.
    const std::size_t next = text.find('\\', pos + 1);
    const std::size_t end = next == std::string_view::npos ? text.size() : next;
    while (pos < end) {
      const std::size_t valid = ValidUtf8Length(text.substr(pos, end - pos));
      out.append(text, pos, valid);
      pos += valid;
      if (pos < end) AppendUtf8(out, Cp1251ToCodePoint(static_cast<unsigned char>(text[pos++])));
    }
  }
  flushPending();
  return out;
}

}  // namespace jvr::text
