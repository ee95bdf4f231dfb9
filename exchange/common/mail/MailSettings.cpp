/*
 * Reads a mail port setting: surrounding blanks are trimmed, an empty text gives 0 for the
 * protocol's default, and anything but a decimal number from 1 to 65535 throws.
 */
#include "exchange/common/mail/MailSettings.h"

#include <cctype>
#include <stdexcept>

namespace jvr::mail {

std::uint16_t ParseMailPort(std::string_view text) {
  std::string_view trimmed = text;
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front()))) trimmed.remove_prefix(1);
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.remove_suffix(1);
  if (trimmed.empty()) return 0;
  unsigned long value = 0;
  for (const char c : trimmed) {
    // The bound is checked before each digit is added, so a long digit string stops early instead
    // of overflowing: "1234567" throws at its seventh digit, once the value is already 123456.
    if (!std::isdigit(static_cast<unsigned char>(c)) || value > 65535)
      throw std::invalid_argument("Invalid port \"" + std::string(text) + "\"");
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  // "0" and "000" are refused here, although an empty text gives 0.
  if (value == 0 || value > 65535) throw std::invalid_argument("Invalid port \"" + std::string(text) + "\"");
  return static_cast<std::uint16_t>(value);
}

}  // namespace jvr::mail
