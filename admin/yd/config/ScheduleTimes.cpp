/*
 * Checks, normalizes and orders the export's start times, and converts them to and from the stored
 * text, where every time ends with ";". ParseTimeList splits the text and passes each item through
 * InsertScheduleTime, so the list stays sorted and holds each time once. Every time is zero-padded
 * to hh:mm, so plain string order is also time order.
 */
#include "admin/yd/config/ScheduleTimes.h"

#include <algorithm>

namespace jvr::ydadmin {
namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> NormalizeScheduleTime(std::string_view item) {
  while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  const auto colon = item.find(':');
  // The colon must be at index 1 or 2 and be followed by exactly two characters: "7:05" and
  // "07:05" pass, while "705", "7:5" and "123:00" fail.
  if (colon == std::string_view::npos || colon < 1 || colon > 2 || item.size() != colon + 3) return std::nullopt;
  for (std::size_t i = 0; i < item.size(); ++i) {
    if (i != colon && !IsDigit(item[i])) return std::nullopt;
  }
  const int hours = colon == 1 ? item[0] - '0' : (item[0] - '0') * 10 + (item[1] - '0');
  const int minutes = (item[colon + 1] - '0') * 10 + (item[colon + 2] - '0');
  if (hours > 23 || minutes > 59) return std::nullopt;
  // A one-digit hour gets a leading zero, so "7:05" becomes "07:05" and compares correctly against
  // "10:00".
  std::string result = colon == 1 ? "0" + std::string(item) : std::string(item);
  return result;
}

std::vector<std::string> ParseTimeList(std::string_view text) {
  std::vector<std::string> times;
  while (!text.empty()) {
    const auto end = text.find(';');
    const std::string_view item = text.substr(0, end);
    // A last item without ";" is still read, and then the text becomes empty. An empty item such
    // as the one in "a;;b" is rejected by NormalizeScheduleTime.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Once the cap is reached, the remaining items are still consumed but are not inserted.
    // Invalid or duplicate items never count toward the cap.
    if (times.size() < kMaxScheduleTimes) {
      if (auto time = NormalizeScheduleTime(item)) InsertScheduleTime(times, *time);
    }
  }
  return times;
}

std::string FormatTimeList(const std::vector<std::string>& times) {
  std::string text;
  for (const auto& time : times) text += time + ";";
  return text;
}

std::optional<std::size_t> InsertScheduleTime(std::vector<std::string>& times, std::string_view time) {
  const auto normal = NormalizeScheduleTime(time);
  if (!normal) return std::nullopt;
  const auto at = std::lower_bound(times.begin(), times.end(), *normal);
  // A time that is already in the list returns its existing row, even when the list is full.
  if (at != times.end() && *at == *normal) return static_cast<std::size_t>(at - times.begin());
  if (times.size() >= kMaxScheduleTimes) return std::nullopt;
  const auto row = static_cast<std::size_t>(at - times.begin());
  times.insert(at, *normal);
  return row;
}

}  // namespace jvr::ydadmin
