/*
 * Keeps named running totals of milliseconds under one mutex. Add sums into a name, GetTime reads
 * a total, and FormatTime shows it in whole minutes and seconds.
 */
#include "exchange/common/settings/TTimeCounter.h"

namespace jvr::settings {

void TTimeCounter::Add(std::string_view name, std::int64_t milliseconds) {
  std::lock_guard lock(mutex_);
  totals_[std::string(name)] += milliseconds;
}

void TTimeCounter::Clear() {
  std::lock_guard lock(mutex_);
  totals_.clear();
}

std::int64_t TTimeCounter::GetTime(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const auto it = totals_.find(std::string(name));
  return it == totals_.end() ? 0 : it->second;
}

std::string TTimeCounter::FormatTime(std::string_view name) const {
  const std::int64_t total = GetTime(name);
  // Truncated to whole seconds: 125400 ms gives "2 min 5 sec", and 999 ms gives "0".
  if (total < 1000) return "0";
  const std::int64_t seconds = total / 1000;
  return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " sec";
}

TTimeCounter& TTimeCounter::Instance() {
  static TTimeCounter counter;
  return counter;
}

}  // namespace jvr::settings
