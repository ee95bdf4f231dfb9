#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/db/Value.h"

namespace jvr::package {

// The date-time value of the services: days since 30 December 1899 00:00, the fraction being the
// local time of day; no time zone. 0 means "not set" wherever a record says so.
struct DateTime {
  double days = 0;

  constexpr DateTime() = default;
  constexpr explicit DateTime(double d) : days(d) {}
  auto operator<=>(const DateTime&) const = default;

  [[nodiscard]] bool IsZero() const noexcept { return days == 0; }
};

struct DateTimeParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const DateTimeParts&) const = default;
};

[[nodiscard]] bool IsValidDate(int year, int month, int day) noexcept;

// Throws std::invalid_argument for an impossible date or time.
[[nodiscard]] DateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                      int millisecond = 0);
// The parts of a value, the time rounded to the millisecond.
[[nodiscard]] DateTimeParts DecodeDateTime(DateTime value) noexcept;

// The local time of this computer now.
[[nodiscard]] DateTime Now();

// "2014-09-05T10:15:30Z": the wall-clock time of the value with the letter of the file format,
// seconds without fraction (cut, not rounded); no zone conversion.
[[nodiscard]] std::string DateTimeToXml(DateTime value);
// "2014-09-05".
[[nodiscard]] std::string DateToXml(DateTime value);
// Writes the date-time text into `out` (20 characters) or the date (10 characters); returns the end.
char* WriteDateTimeXml(char* out, DateTime value, bool withTime) noexcept;

// Reads the package form: characters 1-4 year, 6-7 month, 9-10 day; when the text is longer than
// 16 characters also 12-13 hour, 15-16 minute, 18-19 second (0 when malformed) and 21-23
// milliseconds (0 when absent or malformed). Nothing when the date, hour or minute is malformed.
[[nodiscard]] std::optional<DateTime> XmlToDateTime(std::string_view text) noexcept;

// The database form: whole seconds, cut.
[[nodiscard]] db::Timestamp ToTimestamp(DateTime value) noexcept;
[[nodiscard]] db::Timestamp ToDateOnly(DateTime value) noexcept;
[[nodiscard]] DateTime FromTimestamp(const db::Timestamp& ts);

}  // namespace jvr::package
