/*
 * Text rules for the billing dialog's VAT edit and invoice prefix: typed characters map to the
 * system's decimal separator, the text parses as a number, an out-of-range value becomes "0" on
 * leave, and stored point-separated text is shown with the local separator.
 */
#include "admin/web/emitents/BillingInput.h"

#include <cctype>
#include <charconv>

namespace jvr::webadmin {

namespace {

constexpr std::string_view kPrefixRefused = "\"*/:<>?\\|";
constexpr char kBackspace = '\b';

}  // namespace

std::optional<char> VatTypedChar(char typed, char decimalSeparator) {
  // A minus also becomes the separator, so a negative value cannot be typed.
  if (typed == ',' || typed == '-' || typed == '.') return decimalSeparator;
  if (std::isdigit(static_cast<unsigned char>(typed)) || typed == kBackspace) return typed;
  return std::nullopt;
}

std::optional<double> VatValue(const std::string& text, char decimalSeparator) {
  std::string plain = text;
  for (char& c : plain) {
    if (c == decimalSeparator) {
      c = '.';
    } else if (c == '.') {
      return std::nullopt;  // not the system's separator
    }
  }
  if (plain.empty()) return std::nullopt;
  double value = 0;
  // from_chars must consume the whole text: with ',' as separator, "1,2,3" becomes "1.2.3" and is
  // refused.
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

std::string VatOnLeave(const std::string& text, char decimalSeparator) {
  const std::optional<double> value = VatValue(text, decimalSeparator);
  // A negative value also becomes "0"; 0 and 100 themselves are kept.
  if (!value || *value > 100 || *value < 0) return "0";
  return text;
}

std::string VatText(const std::string& stored, char decimalSeparator) {
  std::string shown = stored;
  for (char& c : shown) {
    if (c == '.') c = decimalSeparator;
  }
  return shown;
}

bool PrefixHasInvalidChar(std::string_view prefix) {
  return prefix.find_first_of(kPrefixRefused) != std::string_view::npos;
}

}  // namespace jvr::webadmin
