/*
 * Converts doubles to and from the package's text forms with charconv, so output never depends on
 * the locale. WriteFloatXml formats 15 significant digits in general form and rewrites the
 * exponent with FixExponent. WriteShortFloatXml splits the value into significant digits and an
 * exponent with ToDecimal, then chooses fixed or exponent layout. The readers trim blanks, drop a
 * leading '+' and accept only text that from_chars consumes entirely.
 */
#include "exchange/common/package/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace jvr::package {
namespace {

std::string_view Trim(std::string_view s) noexcept {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Rewrites to_chars' exponent ("e+20", "e-07") as "E20", "E-7".
char* FixExponent(char* begin, char* end) noexcept {
  // This works in place because the result is never longer, so "1.5e-07" becomes "1.5E-7" and
  // "1e+20" becomes "1E20".
  char* e = static_cast<char*>(std::memchr(begin, 'e', static_cast<std::size_t>(end - begin)));
  if (!e) return end;
  char* out = e;
  *out++ = 'E';
  const char* p = e + 1;
  if (*p == '+') {
    ++p;
  } else if (*p == '-') {
    *out++ = '-';
    ++p;
  }
  while (p < end - 1 && *p == '0') ++p;
  while (p < end) *out++ = *p++;
  return out;
}

// The significant digits (no trailing zeros) and the decimal exponent of the first one.
struct Decimal {
  char digits[32];
  int count = 0;
  int exponent = 0;
};

Decimal ToDecimal(double value, bool shortest, int precision) noexcept {
  char buf[64];
  // Whole values take the shortest round-trip digits, and others are rounded to precision
  // significant digits.
  auto res = shortest ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific)
                      : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
  Decimal d;
  const char* p = buf;
  const char* end = res.ptr;
  for (; p < end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
  }
  int exp = 0;
  // from_chars rejects a '+' sign, so it is skipped.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exp);
  d.exponent = exp;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

}  // namespace

char* WriteFloatXml(char* out, double value) noexcept {
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  char* end = std::to_chars(out, out + 32, value, std::chars_format::general, 15).ptr;
  return FixExponent(out, end);
}

std::string FloatToXml(double value) {
  char buf[40];
  return std::string(buf, WriteFloatXml(buf, value));
}

char* WriteShortFloatXml(char* out, double value) noexcept {
  // NaN and infinities are also written as "0".
  if (value == 0 || !std::isfinite(value)) {
    *out++ = '0';
    return out;
  }
  if (value < 0) {
    *out++ = '-';
    value = -value;
  }
  // Whole numbers below 1e17 keep every digit, so 123456789012 is not rounded to 9 digits.
  const bool whole = value < 1e17 && std::trunc(value) == value;
  const Decimal d = ToDecimal(value, whole, 9);
  const int n = d.count;
  const int e = d.exponent;
  // For example, 1000 has n=1 and e=3, so its 3 trailing zeros give "1E3", while 100 stays "100".
  // 0.001 has e=-3 and two leading zeros, so it gives "1E-3", while 0.01 stays ".01".
  const bool exponentForm = e >= 0 ? (e + 1 - n >= 3) : (-e - 1 >= 2);
  if (exponentForm) {
    *out++ = d.digits[0];
    if (n > 1) {
      *out++ = '.';
      std::memcpy(out, d.digits + 1, static_cast<std::size_t>(n - 1));
      out += n - 1;
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, e).ptr;
  }
  if (e >= 0) {
    if (n <= e + 1) {
      std::memcpy(out, d.digits, static_cast<std::size_t>(n));
      out += n;
      for (int i = n; i < e + 1; ++i) *out++ = '0';
    } else {
      // For example, 1.5 has digits "15" and e=0, which gives "1.5".
      std::memcpy(out, d.digits, static_cast<std::size_t>(e + 1));
      out += e + 1;
      *out++ = '.';
      std::memcpy(out, d.digits + e + 1, static_cast<std::size_t>(n - e - 1));
      out += n - e - 1;
    }
  } else {
    *out++ = '.';
    for (int i = 0; i < -e - 1; ++i) *out++ = '0';
    std::memcpy(out, d.digits, static_cast<std::size_t>(n));
    out += n;
  }
  return out;
}

std::string ShortFloatToXml(double value) {
  char buf[40];
  return std::string(buf, WriteShortFloatXml(buf, value));
}

std::optional<double> XmlToFloat(std::string_view text) noexcept {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters or a value outside double range make the read fail.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> XmlToInt(std::string_view text) noexcept {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  // Values outside int range fail with result_out_of_range.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace jvr::package
