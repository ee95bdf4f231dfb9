#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jvr::webadmin {

// The rules of the billing dialog's inputs, without widgets.

// What a character typed into the VAT edit becomes: a point, a comma or a minus the system's
// decimal separator, a digit or a backspace itself; anything else nothing.
[[nodiscard]] std::optional<char> VatTypedChar(char typed, char decimalSeparator);
// The VAT text when the edit is left: "0" when it is no number (with the system's separator) or
// greater than 100, else as typed.
[[nodiscard]] std::string VatOnLeave(const std::string& text, char decimalSeparator);
// The VAT as a number (the system's separator); none when it is no number.
[[nodiscard]] std::optional<double> VatValue(const std::string& text, char decimalSeparator);
// The VAT as the edit shows it: the database's text with the system's separator.
[[nodiscard]] std::string VatText(const std::string& stored, char decimalSeparator);
// Whether an invoice prefix holds one of the nine characters a file name refuses
// (" * / : < > ? \ |).
[[nodiscard]] bool PrefixHasInvalidChar(std::string_view prefix);

}  // namespace jvr::webadmin
