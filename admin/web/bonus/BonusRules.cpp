/*
 * Holds the rules of the bonus range window that need no database: which table an action opens,
 * which message an answer code gives, and how typed text becomes a border or a percent.
 */
#include "admin/web/bonus/BonusRules.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "ComUnits/dialogs/DialogTexts.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

BonusRangeKind BonusRangeKindOfAction(int action) {
  switch (action) {
    case 1:
      return BonusRangeKind::PrMes;
    case 2:
      return BonusRangeKind::Popravka;
    default:
      // An action such as 0 or 3 throws here, before any table or window is made.
      throw std::invalid_argument("No bonus range table " + std::to_string(action));
  }
}

std::optional<std::string> RangeResultMessage(std::int64_t code) {
  switch (code) {
    case static_cast<int>(RangeResult::Done):
      return std::nullopt;
    case static_cast<int>(RangeResult::Wrong):
      return rstrWrongRange;
    case static_cast<int>(RangeResult::Crossing):
      return rstrRangeCrossing;
    default:
      return comunits::DialogTexts().error;
  }
}

std::optional<std::int64_t> RoundBorder(double typed) {
  if (!std::isfinite(typed)) return std::nullopt;
  const double rounded = std::round(typed);
  // Far outside what the database takes, but still a 64-bit number it refuses as a wrong range.
  constexpr double kLimit = 9.0e18;
  // The limit lies below the int64 maximum of about 9.22e18, so the cast below cannot overflow.
  // For example, 2.5 rounds to 3 and -2.5 rounds to -3.
  if (rounded >= kLimit || rounded <= -kLimit) return std::nullopt;
  return static_cast<std::int64_t>(rounded);
}

std::optional<double> ReadTypedNumber(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') continue;
    if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {  // a no-break blank
      ++i;
      continue;
    }
    plain += c == ',' ? '.' : c;
  }
  if (plain.empty()) return 0.0;
  double value = 0;
  const char* begin = plain.data();
  const char* end = plain.data() + plain.size();
  // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over: "+1
  // 000,5" reads as 1000.5.
  if (*begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // A lone "-" or ",", or text with anything left unread, fails here and gives nothing.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace jvr::webadmin

namespace jvr::webadmin {

// The comparison is exact and case-sensitive; every other login may change the ranges.
bool CanChangeBonusRanges(const std::string& connectedUser) { return connectedUser != "WGE_SFEHXQN"; }

}  // namespace jvr::webadmin
