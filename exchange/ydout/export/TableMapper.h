#pragma once

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "exchange/common/package/ColumnFill.h"
#include "exchange/common/package/DateTime.h"
#include "exchange/common/package/FieldTable.h"
#include "exchange/common/package/RecordRowMapper.h"
#include "exchange/ydout/export/Mapper.h"

namespace jvr::ydout {

// A mapper whose columns fill the fields of record R by their XML names, as R's field table
// names them. A NULL column gives the field's unset value: the table's default (-1 or 0) or 0,
// the zero date-time, or the empty text.
template <class R>
class TableMapper final : public package::RecordRowMapper<R, TWebOutMapper> {
 public:
  TableMapper(const MapperDef& def, db::Session& session, log::LogCallback log)
      : package::RecordRowMapper<R, TWebOutMapper>(def, session, std::move(log)) {
    for (const ColumnMap& c : def.columns) bindings_.push_back({c, &FindField(c.field)});
    if (def.fixedType != 0) fixedType_ = &FindField("Type");
  }

 private:
  using Field = package::FieldDef<R>;
  struct Binding {
    ColumnMap column;
    const Field* field;
  };

  std::vector<Binding> bindings_;
  const Field* fixedType_ = nullptr;
  // Where each binding's column (and the limit type beside a limit kind) stands in the rows of the
  // list being read: looked up by name at the list's first row, not at every row.
  struct Position {
    int column = -1;
    int limitType = -1;
  };
  mutable std::vector<Position> positions_;
  mutable int columnCount_ = -1;  // of the rows the positions were found in

  void BeginList() override {
    positions_.clear();
    columnCount_ = -1;
  }

  void Locate(const db::Row& row) const {
    const db::RowSet& rows = row.Set();
    positions_.clear();
    columnCount_ = -1;
    for (const Binding& b : bindings_) {
      Position p;
      p.column = rows.RequireColumn(b.column.column);
      if (b.column.conv == Conv::LimitKind || b.column.conv == Conv::CouponLimitKind) {
        p.limitType = rows.RequireColumn(kLimitTypeColumn);
      }
      positions_.push_back(p);
    }
    columnCount_ = rows.ColumnCount();
  }

  const Field& FindField(const char* xml) const {
    try {
      return package::FindField<R>(xml);
    } catch (const std::logic_error& e) {
      throw std::logic_error(fmt::format("{}: {}", this->Def().mapper, e.what()));
    }
  }

  void Fill(R& record, const db::Row& row) const override {
    if (columnCount_ != row.Set().ColumnCount()) Locate(row);
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
      SetField(record, *bindings_[i].field, bindings_[i].column, positions_[i], row);
    }
    if (fixedType_) SetNumber(record, *fixedType_, this->Def().fixedType);
  }

  static void SetNumber(R& record, const Field& f, double value) { package::SetFieldNumber(record, f, value); }
  static void SetUnset(R& record, const Field& f) { package::SetFieldUnset(record, f); }

  void SetField(R& record, const Field& f, const ColumnMap& c, const Position& at, const db::Row& row) const {
    if (c.conv == Conv::LimitKind || c.conv == Conv::CouponLimitKind) {
      const db::Field kind = row[at.column];
      const db::Field type = row[at.limitType];
      const auto combined = kind.IsNull() || type.IsNull()
                                ? std::nullopt
                                : CombineLimitKind(kind.AsInt(), type.AsInt(), c.conv == Conv::CouponLimitKind);
      if (!combined) {
        throw MapperError(fmt::format("{}: no limit type for kind_limit {} and limit_type {}", this->Def().mapper,
                                      kind.IsNull() ? "NULL" : kind.AsString(),
                                      type.IsNull() ? "NULL" : type.AsString()));
      }
      SetNumber(record, f, *combined);
      return;
    }
    const db::Field value = row[at.column];
    if (value.IsNull()) {
      SetUnset(record, f);
      return;
    }
    std::visit(
        [&](auto m) {
          using M = decltype(m);
          if constexpr (std::is_same_v<M, std::string R::*>) {
            if (c.conv == Conv::DateText)
              record.*m = DateText(Timestamp(value, c));
            else
              (record.*m).assign(value.Raw());
          } else if constexpr (std::is_same_v<M, package::DateTime R::*>) {
            record.*m = package::FromTimestamp(Timestamp(value, c));
          } else if constexpr (std::is_same_v<M, int R::*>) {
            record.*m = static_cast<int>(value.AsInt());
          } else if constexpr (std::is_same_v<M, double R::*>) {
            record.*m = c.conv == Conv::Int ? static_cast<double>(value.AsInt()) : value.AsFloat();
          }
        },
        f.member);
  }

  db::Timestamp Timestamp(const db::Field& value, const ColumnMap& c) const {
    const auto ts = value.AsTimestamp();
    if (!ts) {
      throw MapperError(fmt::format("{}: column {} holds no date: {}", this->Def().mapper, c.column, value.Raw()));
    }
    return *ts;
  }
};

}  // namespace jvr::ydout
