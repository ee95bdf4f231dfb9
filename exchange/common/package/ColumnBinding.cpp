/*
 * Fills mapper records from columns through small helpers. These helpers list the columns a
 * binding table needs, combine the two limit columns into one number, write a date as
 * day-month-year text and decode escaped text.
 */
#include "exchange/common/package/ColumnBinding.h"

#include "platform/text/UnicodeEscapes.h"

namespace jvr::package {

std::vector<std::string> RequiredColumns(const std::vector<ColumnMap>& columns) {
  std::vector<std::string> names;
  for (const ColumnMap& c : columns) {
    names.emplace_back(c.column);
    if (ReadsLimitType(c.conv)) names.emplace_back(kLimitTypeColumn);
  }
  return names;
}

std::optional<int> CombineLimitKind(std::int64_t kindLimit, std::int64_t limitType, bool couponLimit) noexcept {
  // Rows are kind_limit, columns are limit_type. For example, kind 1 and type 2 (not coupon) give
  // kCombined[1][2] = 6.
  static constexpr int kCombined[2][3] = {{2, 1, 3}, {5, 4, 6}};
  const std::int64_t maxType = couponLimit ? 1 : 2;
  // A coupon limit accepts limit_type 0 or 1 only, so type 2 there gives nothing, as does any
  // negative or larger value.
  if (kindLimit < 0 || kindLimit > 1 || limitType < 0 || limitType > maxType) return std::nullopt;
  return kCombined[kindLimit][limitType];
}

std::string DateText(const db::Timestamp& ts) { return fmt::format("{:02}.{:02}.{:04}", ts.day, ts.month, ts.year); }

void AssignDecoded(std::string& target, std::string_view escaped) { target = text::DecodeUnicodeEscapes(escaped); }

}  // namespace jvr::package
