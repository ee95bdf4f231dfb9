#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>
#include <QVariant>

#include "ComUnits/data/FieldType.h"
#include "platform/db/Value.h"

namespace jvr::data {

// A dataset keeps every value as the text the server sent (NULL apart); these functions turn
// that text into a typed value and back, compare values and give the text a grid shows.

// The typed value of a text as the server writes it: qlonglong, double, bool, QDateTime (local
// wall-clock time) or QString. An unreadable number or date gives an invalid QVariant.
[[nodiscard]] QVariant FromWire(std::string_view text, TypeOid type);
[[nodiscard]] inline QVariant FromWire(const std::optional<std::string_view>& text, TypeOid type) {
  return text ? FromWire(*text, type) : QVariant();
}

// The text a typed value is kept as; nullopt for a null value and, as the databases treat it,
// for an empty text.
[[nodiscard]] std::optional<std::string> ToWire(const QVariant& value, TypeOid type);

// The value bound for a kept text (a routine's parameter from a field).
[[nodiscard]] db::Value ToDbValue(const std::optional<std::string_view>& text, TypeOid type);

// What a grid shows: dates in the session's form (DateForms.h: with the time for a date-time, unless
// `midnightAsDate` and its time is 00:00:00), fractional numbers with the locale's decimal point and
// digit groups ("1 234,50" in Russian, unchanged in the C locale) at `decimals` places when that is
// not -1, other values as their text.
[[nodiscard]] QString DisplayText(std::string_view text, TypeOid type, bool midnightAsDate = false, int decimals = -1);

// A number written plainly ("-1234.50", as the server and QString::number write it) as the
// locale writes it, keeping its digits: "-1 234,50" in Russian, unchanged in the C locale; any
// other text (an exponent, NaN) as it is. The one number format of the grids and the dialogs.
[[nodiscard]] QString LocaleNumber(std::string_view plain);
// A number at `decimals` places as the locale writes it ("9 999", "2,50").
[[nodiscard]] QString LocaleNumber(double value, int decimals);

// Orders two non-null values of one field type: numbers as numbers, dates as dates, texts by code
// point (or ignoring letter case). The other side may be any QVariant that converts.
[[nodiscard]] int CompareValues(const QVariant& a, const QVariant& b, TypeOid type, bool caseInsensitive = false);

}  // namespace jvr::data
