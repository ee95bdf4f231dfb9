/*
 * Wraps one libpq result so that its rows and fields can be read by column name, and converts a
 * field's text into integers, floats, booleans, bytes and timestamps. A RowSet owns the pg_result
 * and clears it through its Deleter. Row and Field keep a pointer to their RowSet plus indices and
 * read through it, so they must not outlive it. Column names are upper-cased once, on first
 * lookup, and matched without regard to case. Missing columns and unreadable values throw DbError.
 */
#include "platform/db/RowSet.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>

#include "platform/db/DbError.h"
#include "platform/text/Utf8.h"

namespace jvr::db {

void RowSet::Deleter::operator()(pg_result* r) const noexcept { PQclear(r); }

RowSet::RowSet() = default;
RowSet::~RowSet() = default;
RowSet::RowSet(RowSet&&) noexcept = default;
RowSet& RowSet::operator=(RowSet&&) noexcept = default;

RowSet::RowSet(pg_result* result) : result_(result) {}

int RowSet::ColumnCount() const noexcept { return result_ ? PQnfields(result_.get()) : 0; }

// The upper-cased names are built on the first call and cached in the members named_ and names_; a
// RowSet without a result gives an empty list.
const std::vector<std::string>& RowSet::ColumnNames() const noexcept {
  if (!named_) {
    const int n = ColumnCount();
    names_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) names_.push_back(text::AsciiUpper(PQfname(result_.get(), i)));
    named_ = true;
  }
  return names_;
}

int RowSet::RowCount() const noexcept { return result_ ? PQntuples(result_.get()) : 0; }

unsigned RowSet::ColumnType(int column) const noexcept {
  return result_ ? static_cast<unsigned>(PQftype(result_.get(), column)) : 0;
}

std::string RowSet::SourceName(int column) const {
  const char* name = result_ ? PQfname(result_.get(), column) : nullptr;
  return name ? std::string(name) : std::string();
}

// A linear scan that returns -1 for an unknown name instead of throwing, which is what Row::Has
// relies on.
int RowSet::ColumnIndex(std::string_view name) const noexcept {
  const std::vector<std::string>& names = ColumnNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (text::EqualsNoCase(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

int RowSet::RequireColumn(std::string_view name) const {
  const int i = ColumnIndex(name);
  if (i < 0) throw DbError(904, "42703", "invalid identifier: no column " + text::AsciiUpper(name), false, false);
  return i;
}

// The column is checked before the row count, so a misspelt column is reported even when the
// result is empty.
Field RowSet::First(std::string_view column) const {
  const int c = RequireColumn(column);
  if (RowCount() == 0) throw DbError(ora::kNoData, "", "no data found", false, false);
  return Field(this, 0, c);
}

// Neither result_ nor the indices are checked here: callers must pass a row and column that lie
// within a non-empty result.
bool RowSet::IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }

std::string_view RowSet::Text(int row, int column) const {
  return {PQgetvalue(result_.get(), row, column), static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
}

Field Row::operator[](std::string_view column) const { return Field(rows_, row_, rows_->RequireColumn(column)); }

bool Row::Has(std::string_view column) const { return rows_->ColumnIndex(column) >= 0; }

bool Field::IsNull() const { return rows_->IsNull(row_, column_); }

std::string_view Field::Raw() const { return rows_->Text(row_, column_); }

std::string Field::AsString() const { return IsNull() ? std::string() : std::string(Raw()); }

std::int64_t Field::AsInt(std::int64_t ifNull) const {
  if (IsNull()) return ifNull;
  const std::string_view t = Raw();
  std::int64_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // Exact integer text returns here; text such as "2.5" falls through to strtod.
  if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return v;
  // A numeric with a fraction: Oracle's conversion to an integer rounds.
  const std::string s(t);
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  // Only text with no leading number is rejected: "12abc" reads as 12.
  if (end == s.c_str()) throw DbError(1722, "22P02", "invalid number: " + s, false, false);
  // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<std::int64_t>(d < 0 ? d - 0.5 : d + 0.5);
}

double Field::AsFloat(double ifNull) const {
  if (IsNull()) return ifNull;
  const std::string_view t = Raw();
  double v = 0;
  // The server writes "." as separator; from_chars reads its forms (and Infinity, NaN) exactly as
  // strtod does, without a copy. Anything else goes the long way.
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return v;
  const std::string s(t);
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) throw DbError(1722, "22P02", "invalid number: " + s, false, false);
  return d;
}

bool Field::AsBool(bool ifNull) const {
  if (IsNull()) return ifNull;
  const std::string_view t = Raw();
  if (t == "t" || text::EqualsNoCase(t, "true")) return true;
  if (t == "f" || text::EqualsNoCase(t, "false")) return false;
  // Any other text is read as a number: "0" gives false, "2" gives true, and text that is not a
  // number throws.
  return AsFloat() != 0;
}

namespace {

int HexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Field::AsBytes() const {
  if (IsNull()) return {};
  const std::string_view text = Raw();
  const auto notBytea = [&] {
    return DbError(0, "22P02", "not a bytea value: " + std::string(text.substr(0, 40)), false, false);
  };
  if (text.starts_with("\\x")) {
    // The hex form, the server's default output.
    if (text.size() % 2 != 0) throw notBytea();
    std::string data;
    data.reserve(text.size() / 2 - 1);
    for (std::size_t i = 2; i < text.size(); i += 2) {
      const int high = HexDigit(text[i]);
      const int low = HexDigit(text[i + 1]);
      if (high < 0 || low < 0) throw notBytea();
      data += static_cast<char>(high << 4 | low);
    }
    return data;
  }
  // The escape form (bytea_output = escape), which libpq reads.
  const std::string copy(text);
  std::size_t length = 0;
  unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(copy.c_str()), &length);
  if (!bytes) throw notBytea();
  std::string data(reinterpret_cast<const char*>(bytes), length);
  PQfreemem(bytes);
  return data;
}

std::optional<Timestamp> Field::AsTimestamp() const {
  // An empty optional means only SQL NULL; text that cannot be parsed throws instead.
  if (IsNull()) return std::nullopt;
  auto t = Timestamp::Parse(Raw());
  if (!t) throw DbError(1861, "22007", "not a date: " + std::string(Raw()), false, false);
  return t;
}

}  // namespace jvr::db
