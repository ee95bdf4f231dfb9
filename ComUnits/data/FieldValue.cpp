/*
 * Converts values between the server's text form ("wire" text), Qt variants, db::Value parameters
 * and shown text, choosing each case by the type class of a PostgreSQL OID. FromWire parses stored
 * text into a typed QVariant and ToWire writes a variant back as text, with nullopt standing for
 * null or an unconvertible value. ToDbValue turns stored text into a query parameter. DisplayText,
 * LocaleNumber and AtPlaces format values for views. CompareValues orders two values by their type
 * and falls back to comparing their texts.
 */
#include "ComUnits/data/FieldValue.h"

#include <charconv>
#include <cmath>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include "ComUnits/data/DateForms.h"
#include "platform/db/Value.h"

namespace jvr::data {
namespace {

// The fields are used as they are, with no time zone applied.
QDateTime ToDateTime(const db::Timestamp& t) {
  return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

std::optional<double> ParseDouble(std::string_view text) {
  bool ok = false;
  const double d = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return d;
}

}  // namespace

QVariant FromWire(std::string_view text, TypeOid type) {
  switch (ClassOf(type)) {
    // The whole text must parse, so "12 " or "1.0" gives an invalid value.
    case TypeClass::Integer: {
      long long v = 0;
      const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec != std::errc() || p != text.data() + text.size()) return {};
      return QVariant(static_cast<qlonglong>(v));
    }
    case TypeClass::Float: {
      const auto d = ParseDouble(text);
      return d ? QVariant(*d) : QVariant();
    }
    case TypeClass::Boolean:
      // Anything outside these spellings, such as "f", "0" or "yes", reads as false and is never
      // invalid.
      return QVariant(text == "t" || text == "true" || text == "1" || text == "T" || text == "TRUE");
    case TypeClass::DateTime: {
      const auto t = db::Timestamp::Parse(text);
      return t ? QVariant(ToDateTime(*t)) : QVariant();
    }
    case TypeClass::Text:
      break;
  }
  // Text-class values are decoded as UTF-8.
  return QVariant(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::optional<std::string> ToWire(const QVariant& value, TypeOid type) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  switch (ClassOf(type)) {
    case TypeClass::Integer: {
      bool ok = false;
      const qlonglong v = value.toLongLong(&ok);
      if (!ok) {
        const double d = value.toDouble(&ok);
        // A double is accepted only when it is whole: 3.0 gives "3" and 2.5 gives nullopt.
        if (!ok || d != std::trunc(d)) return std::nullopt;
        return std::to_string(static_cast<long long>(d));
      }
      return std::to_string(v);
    }
    case TypeClass::Float: {
      bool ok = false;
      const double d = value.toDouble(&ok);
      if (!ok) return std::nullopt;
      // Seventeen significant digits keep a double exact, so 0.1 is written "0.10000000000000001".
      return QString::number(d, 'g', 17).toStdString();
    }
    case TypeClass::Boolean: {
      if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed().toLower();
        // A string is read by its spelling, which here also accepts "+"; other variants use
        // toBool.
        return std::string(s == "t" || s == "true" || s == "1" || s == "+" ? "t" : "f");
      }
      return std::string(value.toBool() ? "t" : "f");
    }
    case TypeClass::DateTime: {
      const QDateTime dt = value.toDateTime();
      if (!dt.isValid()) return std::nullopt;
      return dt.toString("yyyy-MM-dd hh:mm:ss").toStdString();
    }
    case TypeClass::Text:
      break;
  }
  std::string text = value.toString().toStdString();
  // An empty text is written as null.
  if (text.empty()) return std::nullopt;
  return text;
}

db::Value ToDbValue(const std::optional<std::string_view>& text, TypeOid type) {
  if (!text) return db::Null{};
  const QVariant v = FromWire(*text, type);
  // A text that does not parse as its type is passed as a string instead of null.
  if (!v.isValid()) return std::string(*text);
  switch (ClassOf(type)) {
    case TypeClass::Integer:
      return static_cast<std::int64_t>(v.toLongLong());
    case TypeClass::Float:
      return v.toDouble();
    case TypeClass::Boolean:
      return v.toBool();
    case TypeClass::DateTime: {
      const auto t = db::Timestamp::Parse(*text);
      if (t) return *t;
      break;
    }
    case TypeClass::Text:
      break;
  }
  return std::string(*text);
}

// Built from the number's own digits, so that no precision is lost.
QString LocaleNumber(std::string_view text) {
  const QString raw = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  static const QRegularExpression plain(QStringLiteral("^(-?)([0-9]+)(?:\\.([0-9]+))?$"));
  const QRegularExpressionMatch m = plain.match(raw);
  // Only plain "-digits.digits" text is rewritten; anything else, such as "1e5", is returned as
  // is.
  if (!m.hasMatch()) return raw;
  const QLocale locale;
  QString whole = m.captured(2);
  if (locale.language() != QLocale::C && !(locale.numberOptions() & QLocale::OmitGroupSeparator)) {
    // Separators go in every three digits from the right, and at > 0 keeps one off the front:
    // "123456" becomes "123,456" where the separator is ','. The C locale gets no grouping.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, locale.groupSeparator());
  }
  QString out = (m.captured(1).isEmpty() ? QString() : locale.negativeSign()) + whole;
  if (m.hasCaptured(3)) out += locale.decimalPoint() + m.captured(3);
  return out;
}

QString LocaleNumber(double value, int decimals) {
  // Rounded to `decimals` places in 'f' form, then grouped as text.
  return LocaleNumber(QString::number(value, 'f', decimals).toStdString());
}

namespace {

// A number written plainly at `decimals` places: its own digits padded with zeros, rounded only
// where it has more places; any other text as it is.
std::string AtPlaces(std::string_view text, int decimals) {
  std::string plain(text);
  static const QRegularExpression number(QStringLiteral("^-?[0-9]+(?:\\.([0-9]*))?$"));
  const QString written = QString::fromStdString(plain);
  const QRegularExpressionMatch m = number.match(written);
  if (!m.hasMatch()) return plain;
  const auto places = static_cast<int>(m.capturedLength(1));
  // Rounds through a double only when there are more places than asked: "12.345" at 2 gives
  // "12.35"; otherwise it pads, so "12.5" gives "12.50", "12" gives "12.00" and "12." gives
  // "12.00".
  if (places > decimals) return QString::number(written.toDouble(), 'f', decimals).toStdString();
  if (decimals > 0 && !m.hasCaptured(1)) plain += '.';
  return plain + std::string(static_cast<std::size_t>(decimals - places), '0');
}

}  // namespace

QString DisplayText(std::string_view text, TypeOid type, bool midnightAsDate, int decimals) {
  if (ClassOf(type) == TypeClass::DateTime) {
    const auto t = db::Timestamp::Parse(text);
    // Unparsable date text is shown as it is stored.
    if (!t) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QDateTime dt = ToDateTime(*t);
    // With midnightAsDate, a timestamp at 00:00:00 shows the date alone.
    const bool dateAlone = type == oid::kDate || (midnightAsDate && dt.time() == QTime(0, 0));
    return dt.toString(dateAlone ? kDateForm : kDateTimeForm);
  }
  if (ClassOf(type) == TypeClass::Boolean) return FromWire(text, type).toBool() ? "True" : "False";
  if (ClassOf(type) == TypeClass::Float)
    return LocaleNumber(decimals >= 0 ? AtPlaces(text, decimals) : std::string(text));
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int CompareValues(const QVariant& a, const QVariant& b, TypeOid type, bool caseInsensitive) {
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  // Numbers and booleans compare as doubles, date-times as moments; when either side fails to
  // convert, both are compared as text. The result is always -1, 0 or 1.
  switch (ClassOf(type)) {
    case TypeClass::Integer:
    case TypeClass::Float:
    case TypeClass::Boolean: {
      bool okA = false, okB = false;
      const double x = a.toDouble(&okA);
      const double y = b.toDouble(&okB);
      if (okA && okB) return sign(x, y);
      break;
    }
    case TypeClass::DateTime: {
      const QDateTime x = a.toDateTime(), y = b.toDateTime();
      if (x.isValid() && y.isValid()) return sign(x, y);
      break;
    }
    case TypeClass::Text:
      break;
  }
  const int c = QString::compare(a.toString(), b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace jvr::data
