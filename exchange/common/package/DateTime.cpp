/*
 * Converts between the services' day-count date-time and calendar parts, package XML text and
 * database timestamps. Encoding validates the parts and adds a day fraction to whole days.
 * Decoding rounds to the millisecond and splits the value back through the civil-day conversion,
 * and every text and timestamp form passes through it.
 */
#include "exchange/common/package/DateTime.h"

#include <sys/time.h>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include <fmt/format.h>

namespace jvr::package {
namespace {

constexpr long long kMsPerDay = 86'400'000LL;

// Days from 0001-01-01 (day 1) to the date, proleptic Gregorian.
long long DaysFromCivil(int y, int m, int d) noexcept {
  // Howard Hinnant's algorithm, shifted so that 1899-12-30 is day 0.
  y -= m <= 2;
  // This is floor division, so a year before 0 falls into the earlier 400-year era. Moving January
  // and February back one year makes the leap day the last day of the counted year.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;  // days since 1970-01-01
}

constexpr long long kEpoch1899 = -25569;  // 1899-12-30 relative to 1970-01-01

void CivilFromDays(long long z, int& y, int& m, int& d) noexcept {
  z += 719468;
  // This is floor division for negative day counts, matching the era rule of DaysFromCivil.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // The month index counts from March: 0 to 9 are March to December, and 10 and 11 are January and
  // February. The latter belong to the next calendar year, hence the + (m <= 2) below.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Decimal digits of text[pos, pos+count); -1 when any is not a digit or the text is too short.
int Digits(std::string_view text, std::size_t pos, std::size_t count) noexcept {
  // The length is checked first so a short text simply fails. A text under 10 characters never
  // yields a date.
  if (pos + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

void Put2(char*& out, int v) noexcept {
  *out++ = static_cast<char>('0' + v / 10 % 10);
  *out++ = static_cast<char>('0' + v % 10);
}

}  // namespace

bool IsValidDate(int year, int month, int day) noexcept {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // For example, 1900 is not a leap year and 2000 is.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

DateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59 || millisecond < 0 || millisecond > 999) {
    throw std::invalid_argument(fmt::format("Invalid date or time: {:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", year,
                                            month, day, hour, minute, second, millisecond));
  }
  // For example, 1899-12-31 12:00 gives -25568 - (-25569) = 1 day, plus 43,200,000 / 86,400,000 =
  // 0.5, so 1.5.
  const double date = static_cast<double>(DaysFromCivil(year, month, day) - kEpoch1899);
  const double time = static_cast<double>(((hour * 60LL + minute) * 60 + second) * 1000 + millisecond) / kMsPerDay;
  // Before 30 December 1899 the fraction still counts forward from midnight, with the sign of the whole.
  return DateTime(date >= 0 ? date + time : date - time);
}

DateTimeParts DecodeDateTime(DateTime value) noexcept {
  DateTimeParts p;
  // NaN or infinity returns the default parts, 1899-12-30 00:00:00.000.
  if (!std::isfinite(value.days)) return p;
  double whole = std::trunc(value.days);
  long long ms = std::llround(std::fabs(value.days - whole) * kMsPerDay);
  // For example, days 0.9999999999 rounds to 86,400,000 ms, which becomes day 1 at 00:00:00.000.
  if (ms >= kMsPerDay) {  // rounding reached the next midnight
    ms -= kMsPerDay;
    whole += value.days >= 0 ? 1 : -1;
  }
  CivilFromDays(static_cast<long long>(whole) + kEpoch1899, p.year, p.month, p.day);
  p.millisecond = static_cast<int>(ms % 1000);
  const long long secs = ms / 1000;
  p.second = static_cast<int>(secs % 60);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.hour = static_cast<int>(secs / 3600);
  return p;
}

DateTime Now() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm local{};
  const time_t secs = tv.tv_sec;
  localtime_r(&secs, &local);
  // A leap second (tm_sec 60) is held at 59 because EncodeDateTime rejects it.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(tv.tv_usec / 1000));
}

char* WriteDateTimeXml(char* out, DateTime value, bool withTime) noexcept {
  const DateTimeParts p = DecodeDateTime(value);
  // A negative year is written as 0000. Only the last four digits of a year are written, and
  // milliseconds are dropped.
  const int y = p.year < 0 ? 0 : p.year;
  *out++ = static_cast<char>('0' + y / 1000 % 10);
  *out++ = static_cast<char>('0' + y / 100 % 10);
  Put2(out, y % 100);
  *out++ = '-';
  Put2(out, p.month);
  *out++ = '-';
  Put2(out, p.day);
  if (withTime) {
    *out++ = 'T';
    Put2(out, p.hour);
    *out++ = ':';
    Put2(out, p.minute);
    *out++ = ':';
    Put2(out, p.second);
    *out++ = 'Z';
  }
  return out;
}

std::string DateTimeToXml(DateTime value) {
  // The 24 bytes hold the 20 characters written. No terminator is needed since the string takes
  // the written range.
  char buf[24];
  return std::string(buf, WriteDateTimeXml(buf, value, true));
}

std::string DateToXml(DateTime value) {
  char buf[24];
  return std::string(buf, WriteDateTimeXml(buf, value, false));
}

std::optional<DateTime> XmlToDateTime(std::string_view text) noexcept {
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  if (year < 0 || month < 0 || day < 0 || !IsValidDate(year, month, day)) return std::nullopt;
  int hour = 0, minute = 0, second = 0, ms = 0;
  // A text of exactly 16 characters, such as "2014-09-05T10:15", reads no time and gives midnight.
  if (text.size() > 16) {
    hour = Digits(text, 11, 2);
    minute = Digits(text, 14, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    second = Digits(text, 17, 2);
    if (second < 0 || second > 59) second = 0;
    ms = Digits(text, 20, 3);
    if (ms < 0) ms = 0;
  }
  // Every part has been checked against EncodeDateTime's ranges, so this call cannot throw inside
  // the noexcept function.
  return EncodeDateTime(year, month, day, hour, minute, second, ms);
}

db::Timestamp ToTimestamp(DateTime value) noexcept {
  const DateTimeParts p = DecodeDateTime(value);
  return db::Timestamp{p.year, p.month, p.day, p.hour, p.minute, p.second};
}

db::Timestamp ToDateOnly(DateTime value) noexcept {
  const DateTimeParts p = DecodeDateTime(value);
  return db::Timestamp{p.year, p.month, p.day, 0, 0, 0};
}

DateTime FromTimestamp(const db::Timestamp& ts) {
  // Milliseconds are 0. An impossible timestamp throws std::invalid_argument.
  return EncodeDateTime(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
}

}  // namespace jvr::package
