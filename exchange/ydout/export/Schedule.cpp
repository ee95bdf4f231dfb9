/*
 * Parses a configured list of times of day and decides when an export is due. ParseTimeList splits
 * and validates the list, and TSchedule keeps one pending flag per time. IsTime clears a flag when
 * the wall clock passes its time and sets every flag again at each new day. LocalNow supplies
 * local wall-clock moments, and IntervalSeconds converts interval mode into seconds.
 */
#include "exchange/ydout/export/Schedule.h"

#include <algorithm>
#include <ctime>

#include <fmt/format.h>

namespace jvr::ydout {

namespace {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Reads 1 or 2 decimal digits at pos; -1 when there are none or more than two.
int ReadNumber(std::string_view item, std::size_t& pos) {
  std::size_t start = pos;
  int value = 0;
  // Up to three digits are read, so a run of three or more gives count 3 and is rejected rather
  // than cut to two.
  while (pos < item.size() && item[pos] >= '0' && item[pos] <= '9' && pos - start < 3) {
    value = value * 10 + (item[pos] - '0');
    ++pos;
  }
  const std::size_t count = pos - start;
  return (count == 1 || count == 2) ? value : -1;
}

bool ParseTime(std::string_view item, TimeOfDay& result) {
  std::size_t pos = 0;
  const int h = ReadNumber(item, pos);
  // The hour takes one or two digits and must be followed by ':'; "8:05" and "08:05" both pass.
  if (h < 0 || h > 23 || pos >= item.size() || item[pos] != ':') return false;
  ++pos;
  const std::size_t minuteStart = pos;
  const int m = ReadNumber(item, pos);
  // Minutes need exactly two digits, so "8:5" fails.
  if (m < 0 || m > 59 || pos - minuteStart != 2) return false;
  int s = 0;
  // Anything after the minutes must be ":SS" with exactly two digits ending the item; "8:00x"
  // fails.
  if (pos < item.size()) {
    if (item[pos] != ':') return false;
    ++pos;
    const std::size_t secondStart = pos;
    s = ReadNumber(item, pos);
    if (s < 0 || s > 59 || pos - secondStart != 2 || pos != item.size()) return false;
  }
  result = hours(h) + minutes(m) + seconds(s);
  return true;
}

// The milliseconds since local midnight of the moment.
TimeOfDay TimeOf(LocalMoment moment) { return moment - floor<days>(moment); }

}  // namespace

LocalMoment LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto sys = std::chrono::floor<milliseconds>(now);
  // The local offset of this moment, taken from the C library (GCC 12 has no time zone database).
  return LocalMoment(sys.time_since_epoch() + seconds(tm.tm_gmtoff));
}

std::vector<TimeOfDay> ParseTimeList(std::string_view text) {
  std::vector<TimeOfDay> result;
  std::size_t pos = 0;
  // Using <= with the break below keeps the item after the last separator, and empty items between
  // adjacent separators are skipped: "08:00;;20:00" gives two times.
  while (pos <= text.size()) {
    const std::size_t end = text.find_first_of(";\" \t", pos);
    const std::string_view item = text.substr(pos, end == std::string_view::npos ? end : end - pos);
    TimeOfDay time{};
    if (!item.empty() && ParseTime(item, time)) result.push_back(time);
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  // Sorting lets IsTime stop at the first time still ahead.
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

TSchedule::TSchedule(std::string_view timeList, LocalMoment start)
    : times_(ParseTimeList(timeList)), lastCheck_(start) {
  if (times_.empty()) {
    throw ScheduleError(fmt::format("The time list \"{}\" holds no valid time", timeList));
  }
  const TimeOfDay startTime = TimeOf(start);
  // Only times at or after the start are pending. Starting at 12:00 with 08:00 and 20:00 leaves
  // 08:00 waiting until the next day.
  for (const TimeOfDay time : times_) entries_.push_back({time, time >= startTime});
}

bool TSchedule::IsTime(LocalMoment now) {
  // A repeated or earlier moment fires nothing and leaves lastCheck_ as it was.
  if (now <= lastCheck_) return false;
  bool fired = false;
  const auto today = floor<days>(now);
  if (today != floor<days>(lastCheck_)) {
    for (TTimeStamp& entry : entries_) {
      // A flag left over from the previous day fires now. If the last call was at 19:00, a 07:00
      // call the next day fires for 20:00.
      fired = fired || entry.pending;
      entry.pending = true;
    }
    lastCheck_ = LocalMoment(today);
  }
  const TimeOfDay current = TimeOf(now);
  for (TTimeStamp& entry : entries_) {
    // Stops at the first time still ahead. At 07:00 with 08:00 and 20:00, neither time fires.
    if (entry.time > current) break;
    if (entry.pending) {
      fired = true;
      entry.pending = false;
    }
  }
  lastCheck_ = now;
  return fired;
}

long long IntervalSeconds(long long interval, long long unit) {
  if (interval < 1) {
    throw ScheduleError(fmt::format("The export interval {} is not a positive number", interval));
  }
  switch (unit) {
    case 0:
      return interval;
    case 1:
      // For example, 5 with unit 1 gives 300 seconds.
      return interval * 60;
    case 2:
      return interval * 3600;
    default:
      throw ScheduleError(fmt::format("Unknown unit of the export interval: RepeatEveryTimeHMS = {}", unit));
  }
}

}  // namespace jvr::ydout
