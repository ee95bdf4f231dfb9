/*
 * Turns the filter dialog's conditions into a parameterized SQL condition and wraps a query's text
 * with it. Each condition's field is resolved to the server column it stands for, its value is
 * checked and bound under a numbered parameter, and the pieces are joined by AND or OR. Every
 * error throws std::invalid_argument with a message in the user's language.
 */
#include "ComUnits/data/ServerFilter.h"

#include <stdexcept>

#include <QDateTime>

#include "ComUnits/texts/UILanguage.h"
#include "platform/db/SqlText.h"

namespace jvr::data {
namespace {

[[noreturn]] void Refuse(const char* russian, const char* english, const QString& a, const QString& b = {}) {
  QString text = QString::fromStdString(comres::ChooseLangText(russian, english)).arg(a);
  // %2 is filled only when a second argument is given; the default QString is null.
  if (!b.isNull()) text = text.arg(b);
  throw std::invalid_argument(text.toStdString());
}

const FieldDef* FindField(const std::vector<FieldDef>& fields, const QString& name) {
  for (const auto& f : fields) {
    // The first field whose name matches in any letter case wins.
    if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
  }
  return nullptr;
}

std::optional<db::Timestamp> ParseDate(const QString& text) {
  for (const char* format :
       {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd"}) {
    // Formats are tried in order on the trimmed text and the first that parses wins; missing time
    // parts become 0.
    const QDateTime dt = QDateTime::fromString(text.trimmed(), format);
    if (dt.isValid()) {
      return db::Timestamp{dt.date().year(), dt.date().month(),  dt.date().day(),
                           dt.time().hour(), dt.time().minute(), dt.time().second()};
    }
  }
  return std::nullopt;
}

db::Value TypedValue(const FieldDef& field, const QString& value) {
  bool ok = false;
  switch (ClassOf(field.type)) {
    case TypeClass::Integer: {
      const qlonglong v = value.trimmed().toLongLong(&ok);
      if (!ok)
        Refuse("Значение \"%1\" поля \"%2\" не является целым числом",
               "The value \"%1\" of the field \"%2\" is not a whole number", value, field.DisplayLabel());
      return db::Value(static_cast<std::int64_t>(v));
    }
    case TypeClass::Float: {
      QString text = value.trimmed();
      // A decimal comma is accepted: "2,5" binds 2.5.
      text.replace(',', '.');
      const double v = text.toDouble(&ok);
      if (!ok)
        Refuse("Значение \"%1\" поля \"%2\" не является числом", "The value \"%1\" of the field \"%2\" is not a number",
               value, field.DisplayLabel());
      return db::Value(v);
    }
    case TypeClass::Boolean: {
      const QString s = value.trimmed().toLower();
      if (s == "1" || s == "true" || s == "t" || s == "+") return db::Value(true);
      if (s == "0" || s == "false" || s == "f" || s == "-") return db::Value(false);
      Refuse("Значение \"%1\" поля \"%2\" не является логическим",
             "The value \"%1\" of the field \"%2\" is not a boolean", value, field.DisplayLabel());
    }
    case TypeClass::DateTime: {
      const auto t = ParseDate(value);
      if (!t)
        Refuse("Значение \"%1\" поля \"%2\" не является датой", "The value \"%1\" of the field \"%2\" is not a date",
               value, field.DisplayLabel());
      return db::Value(*t);
    }
    case TypeClass::Text:
      // Texts are bound as typed, without trimming.
      break;
  }
  // Texts go through the "\u" escape encoder when they are bound, as stored texts did.
  return db::Value(value.toStdString());
}

// "!" escapes LIKE's wildcards: the backslash belongs to the "\u" escapes of stored texts.
std::string LikeEscaped(const QString& value) {
  std::string out;
  for (const char c : value.toStdString()) {
    // Works on UTF-8 bytes: "50%_off" becomes "50!%!_off"; multi-byte characters pass through
    // unchanged.
    if (c == '!' || c == '%' || c == '_') out += '!';
    out += c;
  }
  return out;
}

}  // namespace

const FieldDef* ServerColumnOf(const FieldDef& field, const std::vector<FieldDef>& fields) {
  if (field.kind == FieldKind::Data) return field.serverName.isEmpty() ? nullptr : &field;
  if (field.kind == FieldKind::Calculated && !field.decodes.isEmpty()) {
    const FieldDef* source = FindField(fields, field.decodes);
    if (source && source->kind == FieldKind::Data && !source->serverName.isEmpty()) return source;
  }
  return nullptr;
}

BoundServerFilter BuildServerFilter(const ServerFilter& filter, const std::vector<FieldDef>& fields) {
  BoundServerFilter out;
  if (filter.Empty()) {
    // An empty filter yields kNoServerFilter and no parameters.
    out.condition = kNoServerFilter;
    return out;
  }
  std::string joined;
  int n = 0;
  for (const FilterCondition& c : filter.conditions) {
    const FieldDef* field = FindField(fields, c.field);
    // The value's type check uses the server column, which for an "_ANSI" field is the column it
    // decodes.
    if (!field) Refuse("Нет поля \"%1\"", "There is no field \"%1\"", c.field);
    const FieldDef* column = ServerColumnOf(*field, fields);
    if (!column) Refuse("Поле \"%1\" нельзя фильтровать", "The field \"%1\" cannot be filtered", field->DisplayLabel());
    std::string ref = db::QuoteIdent(column->serverName.toStdString());
    const bool text = ClassOf(column->type) == TypeClass::Text;
    // Every condition takes the next number, including IS NULL ones that bind nothing, so
    // parameter numbers may have gaps.
    const std::string param = ":JVR_FLT" + std::to_string(++n);
    std::string item;
    auto bindTyped = [&] { out.params.Set(param, TypedValue(*column, c.value)); };
    switch (c.op) {
      case FilterOp::IsNull:
        item = ref + " IS NULL";
        break;
      case FilterOp::IsNotNull:
        item = ref + " IS NOT NULL";
        break;
      case FilterOp::Contains:
      case FilterOp::StartsWith: {
        // Contains becomes '%' || :JVR_FLTn || '%' and StartsWith drops the leading '%'; the
        // column is cast to text and the escaped value is bound as text whatever the column's
        // type.
        std::string pattern = (c.op == FilterOp::Contains ? "'%' || " : "") + param + " || '%'";
        std::string lhs = ref + "::text";
        if (c.caseInsensitive) {
          lhs = "upper(" + lhs + ")";
          pattern = "upper(" + pattern + ")";
        }
        item = lhs + " LIKE " + pattern + " ESCAPE '!'";
        out.params.Set(param, db::Value(LikeEscaped(c.value)));
        break;
      }
      default: {
        const char* op = c.op == FilterOp::Equal         ? " = "
                         : c.op == FilterOp::NotEqual    ? " <> "
                         : c.op == FilterOp::Less        ? " < "
                         : c.op == FilterOp::Greater     ? " > "
                         : c.op == FilterOp::LessOrEqual ? " <= "
                                                         : " >= ";
        // Only a text column compares case-insensitively; for other types the flag has no effect
        // and the value is bound typed, which may throw.
        if (text && c.caseInsensitive)
          item = "upper(" + ref + ")" + op + "upper(" + param + ")";
        else
          item = ref + op + param;
        bindTyped();
        break;
      }
    }
    if (!joined.empty()) joined += filter.matchAny ? " OR " : " AND ";
    // Each condition is parenthesized and the whole list is parenthesized again, so operator
    // precedence cannot mix conditions with the surrounding SQL.
    joined += "(" + item + ")";
  }
  out.condition = "(" + joined + ")";
  return out;
}

std::string WrapWithCondition(std::string_view sql, std::string_view condition) {
  std::size_t split = sql.size();
  for (const db::MacroRef& ref : db::FindMacros(sql)) {
    // Only the first ORDER macro splits the text; it and everything after it follow the WHERE.
    if (ref.name == "ORDER") {
      split = ref.position;
      break;
    }
  }
  std::string out = "SELECT * FROM (\n";
  out.append(sql.substr(0, split));
  // The derived table gets the name JVR_FILTER; the condition refers to the columns the inner
  // query returns.
  out += "\n) JVR_FILTER WHERE ";
  out.append(condition);
  out += "\n";
  out.append(sql.substr(split));
  return out;
}

}  // namespace jvr::data
