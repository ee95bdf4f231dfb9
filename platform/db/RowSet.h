#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Value.h"

struct pg_result;

namespace jvr::db {

class RowSet;

// One value of a row. Texts come back as the database holds them: "\u" escapes are not decoded
// here (callers decode where their rules say so).
class Field {
 public:
  Field(const RowSet* rows, int row, int column) : rows_(rows), row_(row), column_(column) {}

  [[nodiscard]] bool IsNull() const;
  [[nodiscard]] std::string AsString() const;  // "" for NULL
  [[nodiscard]] std::int64_t AsInt(std::int64_t ifNull = 0) const;
  [[nodiscard]] double AsFloat(double ifNull = 0) const;
  [[nodiscard]] bool AsBool(bool ifNull = false) const;  // "t", "1", "true" or a non-zero number
  [[nodiscard]] std::optional<Timestamp> AsTimestamp() const;
  // The bytes of a bytea value, zero bytes included ("" for NULL). Throws DbError when the text is
  // no bytea form.
  [[nodiscard]] std::string AsBytes() const;
  [[nodiscard]] std::string_view Raw() const;  // the text as received

 private:
  const RowSet* rows_;
  int row_;
  int column_;
};

// One row of a row set; columns by upper-case name (any letter case matches) or by position.
class Row {
 public:
  Row(const RowSet* rows, int row) : rows_(rows), row_(row) {}
  [[nodiscard]] Field operator[](std::string_view column) const;
  [[nodiscard]] Field operator[](int column) const { return Field(rows_, row_, column); }
  [[nodiscard]] bool Has(std::string_view column) const;
  [[nodiscard]] int index() const noexcept { return row_; }
  // The row set the row belongs to (column names and types).
  [[nodiscard]] const RowSet& Set() const noexcept { return *rows_; }

 private:
  const RowSet* rows_;
  int row_;
};

// The rows of one result, held in the libpq result itself.
class RowSet {
 public:
  RowSet();
  explicit RowSet(pg_result* result);  // takes ownership
  ~RowSet();
  RowSet(RowSet&&) noexcept;
  RowSet& operator=(RowSet&&) noexcept;

  [[nodiscard]] int RowCount() const noexcept;
  [[nodiscard]] int ColumnCount() const noexcept;
  [[nodiscard]] const std::vector<std::string>& ColumnNames() const noexcept;  // upper case
  // The server's type of a column (PostgreSQL type OID) and its name as the server spells it.
  [[nodiscard]] unsigned ColumnType(int column) const noexcept;
  [[nodiscard]] std::string SourceName(int column) const;
  // -1 when there is no such column.
  [[nodiscard]] int ColumnIndex(std::string_view name) const noexcept;
  // Throws DbError (904, invalid identifier) when there is no such column.
  [[nodiscard]] int RequireColumn(std::string_view name) const;
  [[nodiscard]] Row operator[](int row) const { return Row(this, row); }
  [[nodiscard]] bool Empty() const noexcept { return RowCount() == 0; }

  // The value of a column in the first row (1403, no data, when there is no row).
  [[nodiscard]] Field First(std::string_view column) const;

  struct Iterator {
    const RowSet* rows;
    int index;
    Row operator*() const { return Row(rows, index); }
    Iterator& operator++() {
      ++index;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return index != other.index; }
  };
  [[nodiscard]] Iterator begin() const { return {this, 0}; }
  [[nodiscard]] Iterator end() const { return {this, RowCount()}; }

  [[nodiscard]] bool IsNull(int row, int column) const;
  [[nodiscard]] std::string_view Text(int row, int column) const;

 private:
  struct Deleter {
    void operator()(pg_result* r) const noexcept;
  };
  std::unique_ptr<pg_result, Deleter> result_;
  // Made at the first look-up by name: a row read by position (one result per row when rows are
  // streamed) never needs them.
  mutable std::vector<std::string> names_;
  mutable bool named_ = false;
};

}  // namespace jvr::db
