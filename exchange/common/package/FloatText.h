#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jvr::package {

// Float texts of the package files, always with "." whatever the locale.

// General form with up to 15 significant digits: "1234.5", "0.1", "100"; an "E" exponent for
// very large or very small magnitudes ("1E20", "1.5E-7").
[[nodiscard]] std::string FloatToXml(double value);
char* WriteFloatXml(char* out, double value) noexcept;  // at most 32 characters

// The short form: up to 9 significant digits, trailing zeros dropped, no zero before the point
// (".5", ".01", "1.5", "100"); a mantissa with "E" and the exponent when fixed notation would need
// two or more zeros after the point before the first digit (1E-3) or three or more zeros after the
// last digit (1E3, 1.2345E7). Whole numbers keep every digit (RFID numbers, odometer readings).
[[nodiscard]] std::string ShortFloatToXml(double value);
char* WriteShortFloatXml(char* out, double value) noexcept;  // at most 32 characters

// Reads either form ("." separator, optional sign and exponent, blanks around ignored).
[[nodiscard]] std::optional<double> XmlToFloat(std::string_view text) noexcept;
// A signed 32-bit decimal integer (blanks around ignored).
[[nodiscard]] std::optional<int> XmlToInt(std::string_view text) noexcept;

}  // namespace jvr::package
