#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "exchange/common/package/DateTime.h"
#include "exchange/common/package/Errors.h"
#include "exchange/common/package/FieldTable.h"
#include "platform/db/RowSet.h"

// The one way the exporting services' table mappers fill a record from a row: a list of columns,
// each naming the record field it fills and how its value is converted.
namespace jvr::package {

// How a column becomes a field value. Field, Float, Text and DateTime go by the field's kind
// (integers, floats, texts as received, date-times from timestamps); the others convert.
enum class Conv : std::uint8_t {
  Field,
  Int,  // read as an integer, also into a float field
  Float,
  Text,
  DateTime,
  DateText,         // a date-time written as the text "dd.mm.yyyy"
  LimitKind,        // kind_limit and limit_type (kLimitTypeColumn) combined into one number
  CouponLimitKind,  // the same with limit_type 0 and 1 only
  Escaped,          // a text keeping characters outside Windows-1251 as "\u" escapes, decoded into UTF-8
};

// One column of a list routine and the record field (its XML name) it fills.
struct ColumnMap {
  const char* column;
  const char* field;
  Conv conv = Conv::Field;
};

// The second column a limit kind reads.
inline constexpr const char* kLimitTypeColumn = "limit_type";

[[nodiscard]] constexpr bool ReadsLimitType(Conv conv) noexcept {
  return conv == Conv::LimitKind || conv == Conv::CouponLimitKind;
}

// Every column that the rows must hold (limit kinds read two).
[[nodiscard]] std::vector<std::string> RequiredColumns(const std::vector<ColumnMap>& columns);

// The combined limit value of kind_limit and limit_type; nothing for a pair outside the table.
[[nodiscard]] std::optional<int> CombineLimitKind(std::int64_t kindLimit, std::int64_t limitType,
                                                  bool couponLimit) noexcept;

// The "dd.mm.yyyy" text of a date.
[[nodiscard]] std::string DateText(const db::Timestamp& ts);

// The "\u" escapes of a text decoded into UTF-8.
void AssignDecoded(std::string& target, std::string_view escaped);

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
          (record.*m).clear();
        else if constexpr (!std::is_same_v<M, std::monostate>)
          SetFieldNumber(record, f, f.defaulted ? f.numDefault : 0);
      },
      f.member);
}

// The columns of one mapper bound to the fields of record R. Where each column stands is looked up
// by name once per list (at its first row), not at every row. A NULL column gives the field's
// unset value: the table's default (-1 or 0) or 0, the zero date-time, or the empty text.
template <class R>
class ColumnBinding {
 public:
  // `owner` names the mapper in messages; a field that R lacks is a fault of the table
  // (std::logic_error naming the owner).
  ColumnBinding(const std::vector<ColumnMap>& columns, std::string owner) : owner_(std::move(owner)) {
    bindings_.reserve(columns.size());
    for (const ColumnMap& c : columns) bindings_.push_back({c, &Find(c.field)});
  }

  // The next row starts a new list: its columns are looked up again.
  void Reset() const noexcept { columnCount_ = -1; }

  // Fills R's fields from the row. A missing column throws the database layer's error (904); a
  // value that the field cannot take throws MapperError naming the owner.
  void Fill(R& record, const db::Row& row) const {
    if (columnCount_ != row.Set().ColumnCount()) Locate(row.Set());
    for (const Binding& b : bindings_) Set(record, b, row);
  }

  // A field set to a fixed number whatever the row holds (found by its XML name).
  [[nodiscard]] const FieldDef<R>& Find(const char* xml) const {
    try {
      return FindField<R>(xml);
    } catch (const std::logic_error& e) {
      throw std::logic_error(fmt::format("{}: {}", owner_, e.what()));
    }
  }

 private:
  struct Binding {
    ColumnMap column;
    const FieldDef<R>* field;
    mutable int at = -1;
    mutable int limitTypeAt = -1;
  };

  std::string owner_;
  std::vector<Binding> bindings_;
  mutable int columnCount_ = -1;  // of the rows the positions were found in

  void Locate(const db::RowSet& rows) const {
    columnCount_ = -1;
    for (const Binding& b : bindings_) {
      b.at = rows.RequireColumn(b.column.column);
      if (ReadsLimitType(b.column.conv)) b.limitTypeAt = rows.RequireColumn(kLimitTypeColumn);
    }
    columnCount_ = rows.ColumnCount();
  }

  void Set(R& record, const Binding& b, const db::Row& row) const {
    const FieldDef<R>& f = *b.field;
    const Conv conv = b.column.conv;
    if (ReadsLimitType(conv)) {
      SetFieldNumber(record, f, LimitKind(b, row));
      return;
    }
    const db::Field value = row[b.at];
    if (value.IsNull()) {
      SetFieldUnset(record, f);
      return;
    }
    std::visit(
        [&](auto m) {
          using M = decltype(m);
          if constexpr (std::is_same_v<M, std::string R::*>) {
            if (conv == Conv::DateText)
              record.*m = DateText(Timestamp(value, b));
            else if (conv == Conv::Escaped)
              AssignDecoded(record.*m, value.Raw());
            else
              (record.*m).assign(value.Raw());
          } else if constexpr (std::is_same_v<M, DateTime R::*>) {
            record.*m = FromTimestamp(Timestamp(value, b));
          } else if constexpr (std::is_same_v<M, int R::*>) {
            record.*m = static_cast<int>(value.AsInt());
          } else if constexpr (std::is_same_v<M, double R::*>) {
            record.*m = conv == Conv::Int ? static_cast<double>(value.AsInt()) : value.AsFloat();
          }
        },
        f.member);
  }

  int LimitKind(const Binding& b, const db::Row& row) const {
    const db::Field kind = row[b.at];
    const db::Field type = row[b.limitTypeAt];
    const auto combined = kind.IsNull() || type.IsNull()
                              ? std::nullopt
                              : CombineLimitKind(kind.AsInt(), type.AsInt(), b.column.conv == Conv::CouponLimitKind);
    if (!combined) {
      throw MapperError(fmt::format("{}: no limit type for kind_limit {} and limit_type {}", owner_,
                                    kind.IsNull() ? "NULL" : kind.AsString(),
                                    type.IsNull() ? "NULL" : type.AsString()));
    }
    return *combined;
  }

  db::Timestamp Timestamp(const db::Field& value, const Binding& b) const {
    const auto ts = value.AsTimestamp();
    if (!ts) throw MapperError(fmt::format("{}: column {} holds no date: {}", owner_, b.column.column, value.Raw()));
    return *ts;
  }
};

}  // namespace jvr::package
