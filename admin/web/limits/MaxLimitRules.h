#pragma once

#include <string>

namespace jvr::webadmin {

// The decimal places of a greatest limit: the count of COST_DECIMAL_COUNT for the service 1 (money
// spent), of AMOUNT_DECIMAL_COUNT for the others. The portal offers 0, 2 and 3; a count that is
// missing (empty) or any other text reads as 2, as the database reads it when it checks a limit.
[[nodiscard]] int LimitDecimals(const std::string& count);
// The name of the parameter that counts the decimal places of a service's limits.
[[nodiscard]] const char* LimitDecimalsParam(int serviceId);

// The greatest value a limit may take: 2 000 000 for a sum of money, 20 000 000 for an amount.
[[nodiscard]] double LimitMaximum(bool isCurrency);

// A limit as the numeric text the database stores: rounded to `decimals` places, without the
// float's binary tail ("1234.50" for 1234.5 at 2 places).
[[nodiscard]] std::string LimitText(double value, int decimals);

// The message of a refused edit: the text of vrstrLimitsEditError, ": ", a blank and the error's text.
[[nodiscard]] std::string LimitsEditErrorText(const std::string& error);

}  // namespace jvr::webadmin
