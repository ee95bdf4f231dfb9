#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jvr::ydadmin {

// The export's start times ("TimeList": "hh:mm;hh:mm;", every time followed by ";").
inline constexpr std::size_t kMaxScheduleTimes = 1440;

// "h:mm" or "hh:mm" of a valid time of day as "hh:mm"; nothing for anything else.
[[nodiscard]] std::optional<std::string> NormalizeScheduleTime(std::string_view item);

// The times of a stored list in time order, each once; items that are not a valid time are dropped.
[[nodiscard]] std::vector<std::string> ParseTimeList(std::string_view text);

// The stored form: every time followed by ";"; an empty list gives the empty text.
[[nodiscard]] std::string FormatTimeList(const std::vector<std::string>& times);

// Puts a time into the sorted list unless it is there already; the row of the time (new or
// existing), or nothing when the time is not valid or the list is full.
std::optional<std::size_t> InsertScheduleTime(std::vector<std::string>& times, std::string_view time);

}  // namespace jvr::ydadmin
