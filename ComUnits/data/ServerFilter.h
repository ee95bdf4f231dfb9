#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "ComUnits/data/DataField.h"
#include "platform/db/Value.h"

namespace jvr::data {

// The condition the filter dialog puts on a query: rows of field / operator / value, all joined by
// AND or all by OR. It reaches the server as a WHERE around the query's text before "&ORDER";
// field names come from the dataset's own fields and every value is bound, so nothing a user types
// becomes SQL text.
enum class FilterOp {
  Equal,
  NotEqual,
  Less,
  Greater,
  LessOrEqual,
  GreaterOrEqual,
  Contains,
  StartsWith,
  IsNull,
  IsNotNull
};

struct FilterCondition {
  QString field;  // a field of the dataset; an "_ANSI" field filters on the column it decodes
  FilterOp op = FilterOp::Equal;
  QString value;  // as typed; ignored by IsNull / IsNotNull
  bool caseInsensitive = false;
};

struct ServerFilter {
  std::vector<FilterCondition> conditions;
  bool matchAny = false;  // OR instead of AND
  [[nodiscard]] bool Empty() const noexcept { return conditions.empty(); }
};

// The condition text of a dataset with no server filter in force.
inline constexpr const char* kNoServerFilter = "((1=1)aNd(1=1))";

struct BoundServerFilter {
  std::string condition;  // SQL over the fields, values as ":JVR_FLTn" parameters
  db::Params params;
};

// Builds the SQL condition. Throws std::invalid_argument with a message for the user when a field
// is unknown or cannot be filtered, or a value does not fit the field's type.
[[nodiscard]] BoundServerFilter BuildServerFilter(const ServerFilter& filter, const std::vector<FieldDef>& fields);

// The query text with the condition around the part before the "&ORDER" macro (the whole text
// when it has none): SELECT * FROM (<text>) WHERE <condition> &ORDER &FIELD.
[[nodiscard]] std::string WrapWithCondition(std::string_view sql, std::string_view condition);

// The column a field stands for on the server: the field itself, or for a calculated "_ANSI" field
// the column it decodes; nullptr when there is none (other calculated and lookup fields).
[[nodiscard]] const FieldDef* ServerColumnOf(const FieldDef& field, const std::vector<FieldDef>& fields);

}  // namespace jvr::data
