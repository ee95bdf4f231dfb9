/*
 * Turns configuration counts and limit values into the forms the limit windows and the database
 * calls use: decimal places, the ceiling of an edit, numeric text and the message of a refused
 * edit. The functions keep no state and can be called in any order.
 */
#include "admin/web/limits/MaxLimitRules.h"

#include <cmath>

#include <QString>

#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

// Blanks and tabs around the count are dropped first, so " 3\t" gives 3. A count that is empty or
// all blanks, and any other text such as "1" or "03", gives 2.
int LimitDecimals(const std::string& count) {
  std::string text = count;
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t");
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  if (text == "0") return 0;
  if (text == "3") return 3;
  return 2;
}

const char* LimitDecimalsParam(int serviceId) { return serviceId == 1 ? "COST_DECIMAL_COUNT" : "AMOUNT_DECIMAL_COUNT"; }

double LimitMaximum(bool isCurrency) { return isCurrency ? 2000000.0 : 20000000.0; }

// Rounds half away from zero at the given places before formatting. For 1234.567 at 2 places:
// scale 100, round(123456.7) = 123457, /100 = 1234.57, text "1234.57". A result of -0.0 (for
// example -0.001 at 2 places) is replaced by 0.0 so that no minus sign is written.
std::string LimitText(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(value * scale) / scale;
  return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', decimals).toStdString();
}

std::string LimitsEditErrorText(const std::string& error) { return vrstrLimitsEditError + ":  " + error; }

}  // namespace jvr::webadmin
