/*
 * Converts between A1-style cell references and column and row numbers, turns dates and values
 * into the texts and serial numbers a worksheet stores, and strips the characters XML cannot
 * carry. ValueText dispatches on the Value variant to NumberText or DateTimeText, and DateSerial
 * builds on a count of days from a civil date.
 */
#include "admin/web/reports/xlsx/XlsxCells.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace jvr::webadmin::xlsx {

std::optional<CellRef> ParseCellRef(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  CellRef ref;
  const std::size_t letters = i;
  // Reads at most three letters and seven digits; any character left over then fails the
  // full-length check. Example: "$AB$12" gives column 1*26+2 = 28 and row 12.
  while (i < text.size() && text[i] >= 'A' && text[i] <= 'Z' && i - letters < 3) {
    ref.column = ref.column * 26 + (text[i] - 'A' + 1);
    ++i;
  }
  if (i == letters) return std::nullopt;
  if (i < text.size() && text[i] == '$') ++i;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 7) {
    ref.row = ref.row * 10 + (text[i] - '0');
    ++i;
  }
  // Rejects a reference with no digits, with trailing text or with row 0.
  if (i == digits || i != text.size() || ref.row == 0) return std::nullopt;
  return ref;
}

std::string ColumnName(int column) {
  std::string name;
  // Bijective base 26: subtracting 1 before each step makes 26 give "Z" and 27 give "AA", because
  // (27-1)%26 gives 'A', then (27-1)/26 = 1 gives another 'A'.
  for (; column > 0; column = (column - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
  return name;
}

std::string FormatCellRef(CellRef ref) { return ColumnName(ref.column) + std::to_string(ref.row); }

namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(int year, int month, int day) noexcept {
  // Counts years from March so that the leap day falls at the end of the year; 1970-01-01 gives 0.
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yoe = year - era * 400;
  const long long doy = (153LL * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

double DateSerial(const DateTime& moment) noexcept {
  // Counting from 1899-12-30 makes 1900-01-01 serial 2, and a time of 12:00 adds 0.5.
  const long long days = DaysFromCivil(moment.year, moment.month, moment.day) - DaysFromCivil(1899, 12, 30);
  const int seconds = moment.hour * 3600 + moment.minute * 60 + moment.second;
  return static_cast<double>(days) + seconds / 86400.0;
}

std::string NumberText(double number) {
  // Whole numbers below 1e15 are printed with no decimal point; any other number uses to_chars'
  // shortest form that reads back the same.
  if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15) {
    return std::to_string(static_cast<long long>(number));
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

std::string DateTimeText(const DateTime& m) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02d:%02d:%02d", m.day, m.month, m.year, m.hour, m.minute,
                m.second);
  return buffer;
}

std::string ValueText(const Value& value) {
  if (const auto* number = std::get_if<double>(&value)) return NumberText(*number);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* moment = std::get_if<DateTime>(&value)) return DateTimeText(*moment);
  return {};
}

std::string XmlSafeText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    // Drops the bytes below 0x20 except tab, LF and CR. The bytes of multibyte UTF-8 are all 0x80
    // or more, so they pass.
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') continue;
    safe.push_back(ch);
  }
  return safe;
}

}  // namespace jvr::webadmin::xlsx
