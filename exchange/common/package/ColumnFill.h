#pragma once

#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "exchange/common/package/DateTime.h"
#include "exchange/common/package/FieldTable.h"
#include "platform/db/RowSet.h"

// Filling a record's fields from the columns of a row: what every table mapper of the exporting
// services does with a column once it knows which field the column fills.
namespace jvr::package {

// The field of R with the XML name `xml`; a name R lacks is a fault of the mapper's table.
template <class R>
const FieldDef<R>& FindField(const char* xml) {
  for (const FieldDef<R>& f : R::Def().fields) {
    if (f.xml && std::strcmp(f.xml, xml) == 0) return f;
  }
  throw std::logic_error(fmt::format("record {} has no field {}", R::kItemTag, xml));
}

// A number into the field, whatever its kind.
template <class R>
void SetFieldNumber(R& record, const FieldDef<R>& f, double value) {
  std::visit(
      [&](auto m) {
        using M = decltype(m);
        if constexpr (std::is_same_v<M, int R::*>)
          record.*m = static_cast<int>(value);
        else if constexpr (std::is_same_v<M, double R::*>)
          record.*m = value;
        else if constexpr (std::is_same_v<M, std::string R::*>)
          record.*m = fmt::format("{}", value);
        else if constexpr (std::is_same_v<M, DateTime R::*>)
          record.*m = DateTime(value);
      },
      f.member);
}

// The value of a NULL column: the table's default (-1 or 0) or 0, the zero date-time, the empty text.
template <class R>
void SetFieldUnset(R& record, const FieldDef<R>& f) {
  std::visit(
      [&](auto m) {
        using M = decltype(m);
        if constexpr (std::is_same_v<M, std::string R::*>)
          record.*m = std::string();
        else if constexpr (!std::is_same_v<M, std::monostate>)
          SetFieldNumber(record, f, f.defaulted ? f.numDefault : 0);
      },
      f.member);
}

// The column's value into the field by the field's kind: integers, floats, texts as received,
// date-times from timestamps. False (field untouched) when a date-time column holds no date.
template <class R>
bool SetFieldFromColumn(R& record, const FieldDef<R>& f, const db::Field& value) {
  if (value.IsNull()) {
    SetFieldUnset(record, f);
    return true;
  }
  bool ok = true;
  std::visit(
      [&](auto m) {
        using M = decltype(m);
        if constexpr (std::is_same_v<M, std::string R::*>) {
          record.*m = std::string(value.Raw());
        } else if constexpr (std::is_same_v<M, DateTime R::*>) {
          const auto ts = value.AsTimestamp();
          if (ts)
            record.*m = FromTimestamp(*ts);
          else
            ok = false;
        } else if constexpr (std::is_same_v<M, int R::*>) {
          record.*m = static_cast<int>(value.AsInt());
        } else if constexpr (std::is_same_v<M, double R::*>) {
          record.*m = value.AsFloat();
        }
      },
      f.member);
  return ok;
}

}  // namespace jvr::package
