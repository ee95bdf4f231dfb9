#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jvr::ydout {

// Local wall-clock time with millisecond resolution; times of day are read from it.
using LocalMoment = std::chrono::local_time<std::chrono::milliseconds>;
using TimeOfDay = std::chrono::milliseconds;

// The current local wall-clock time.
[[nodiscard]] LocalMoment LocalNow();

class ScheduleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a time list ("08:00;20:00"): items are separated by ";", blanks or double quotes, each
// item is "H:MM" or "H:MM:SS" (24-hour clock). Items that are not valid times are dropped; the
// result is sorted ascending without repeats.
[[nodiscard]] std::vector<TimeOfDay> ParseTimeList(std::string_view text);

// Export at fixed times of day. IsTime answers true once for every listed time reached since the
// previous call; a time left pending at the end of a day fires at the first call of the next day.
class TSchedule {
 public:
  // Fails with ScheduleError when the list holds no valid time.
  TSchedule(std::string_view timeList, LocalMoment start);

  [[nodiscard]] bool IsTime(LocalMoment now);

  [[nodiscard]] const std::vector<TimeOfDay>& Times() const noexcept { return times_; }

 private:
  struct TTimeStamp {
    TimeOfDay time;
    bool pending = false;
  };

  std::vector<TTimeStamp> entries_;
  std::vector<TimeOfDay> times_;
  LocalMoment lastCheck_;
};

// Seconds between two exports in interval mode: interval in the unit of RepeatEveryTimeHMS
// (0 seconds, 1 minutes, 2 hours). Fails with ScheduleError for an interval below 1 or an
// unknown unit.
[[nodiscard]] long long IntervalSeconds(long long interval, long long unit);

}  // namespace jvr::ydout
