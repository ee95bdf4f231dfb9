#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace jvr::db {

// A civil date and time without time zone, in whole seconds (the Oracle DATE).
struct Timestamp {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;

  auto operator<=>(const Timestamp&) const = default;

  // "YYYY-MM-DD HH:MM:SS"
  [[nodiscard]] std::string ToString() const;
  // Reads "YYYY-MM-DD[ HH:MM:SS[.fraction]]" (also with "T"); a fraction is truncated.
  [[nodiscard]] static std::optional<Timestamp> Parse(std::string_view text);
};

struct Null {
  bool operator==(const Null&) const = default;
};

// Binary data for a bytea parameter: any bytes, zero bytes included. Unlike a text, it never passes
// through the "\u" escape encoder, and an empty one binds as an empty value, not as NULL.
struct Bytes {
  std::string data;

  bool operator==(const Bytes&) const = default;
};

// A value bound to a parameter. An empty text binds as NULL, as Oracle treats it.
using Value = std::variant<Null, bool, std::int64_t, double, std::string, Timestamp, Bytes>;

// Named parameters of a query or a routine call, in the order they were set. Names compare
// case-insensitively; a leading ":" is ignored.
class Params {
 public:
  Params() = default;
  Params(std::initializer_list<std::pair<std::string, Value>> values);

  Params& Set(std::string_view name, Value value);
  Params& Set(std::string_view name, const char* text) { return Set(name, Value(std::string(text))); }
  Params& Set(std::string_view name, int value) { return Set(name, Value(std::int64_t{value})); }
  Params& Set(std::string_view name, long value) { return Set(name, Value(std::int64_t{value})); }
  Params& Set(std::string_view name, long long value) { return Set(name, Value(std::int64_t{value})); }
  Params& SetNull(std::string_view name) { return Set(name, Value(Null{})); }
  // Every value back to NULL, names kept.
  void Clear();

  [[nodiscard]] const Value* Find(std::string_view name) const;
  [[nodiscard]] bool Empty() const noexcept { return values_.empty(); }
  [[nodiscard]] const std::vector<std::pair<std::string, Value>>& Items() const noexcept { return values_; }

 private:
  std::vector<std::pair<std::string, Value>> values_;
  std::size_t next_ = 0;  // where the name after the last one set would be
};

// The text a value is sent as (nullopt for NULL and for an empty text). Texts pass through the
// "\u" escape encoder; bytes go in bytea's hex form ("\x" and two hex digits a byte).
[[nodiscard]] std::optional<std::string> ToWireText(const Value& value);

// Appends the value as one field of a row of COPY's text form: the text it is sent as (see
// ToWireText) with backslash, tab, newline and carriage return escaped, "\N" for NULL.
void AppendCopyField(std::string& row, const Value& value);

}  // namespace jvr::db
