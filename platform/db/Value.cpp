#include "platform/db/Value.h"

#include <fmt/format.h>

#include <charconv>

#include "platform/text/UnicodeEscapes.h"
#include "platform/text/Utf8.h"

namespace jvr::db {
namespace {

std::string NormalName(std::string_view name) {
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  return text::AsciiUpper(name);
}

bool ReadInt(std::string_view text, std::size_t pos, std::size_t len, int& out) {
  if (pos + len > text.size()) return false;
  auto r = std::from_chars(text.data() + pos, text.data() + pos + len, out);
  return r.ec == std::errc() && r.ptr == text.data() + pos + len;
}

}  // namespace

std::string Timestamp::ToString() const {
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::optional<Timestamp> Timestamp::Parse(std::string_view text) {
  Timestamp t;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!ReadInt(text, 0, 4, t.year) || !ReadInt(text, 5, 2, t.month) || !ReadInt(text, 8, 2, t.day)) {
    return std::nullopt;
  }
  t.hour = t.minute = t.second = 0;
  if (text.size() > 10) {
    if ((text[10] != ' ' && text[10] != 'T') || text.size() < 19 || text[13] != ':' || text[16] != ':') {
      return std::nullopt;
    }
    if (!ReadInt(text, 11, 2, t.hour) || !ReadInt(text, 14, 2, t.minute) || !ReadInt(text, 17, 2, t.second)) {
      return std::nullopt;
    }
    // A fraction of a second (or a zone the server added) is cut off: dates are whole seconds.
  }
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60) {
    return std::nullopt;
  }
  return t;
}

Params::Params(std::initializer_list<std::pair<std::string, Value>> values) {
  for (const auto& [name, value] : values) Set(name, value);
}

Params& Params::Set(std::string_view name, Value value) {
  std::string key = NormalName(name);
  for (auto& item : values_) {
    if (item.first == key) {
      item.second = std::move(value);
      return *this;
    }
  }
  values_.emplace_back(std::move(key), std::move(value));
  return *this;
}

void Params::Clear() {
  for (auto& item : values_) item.second = Null{};
}

const Value* Params::Find(std::string_view name) const {
  const std::string key = NormalName(name);
  for (const auto& item : values_) {
    if (item.first == key) return &item.second;
  }
  return nullptr;
}

std::optional<std::string> ToWireText(const Value& value) {
  struct Visitor {
    std::optional<std::string> operator()(const Null&) const { return std::nullopt; }
    std::optional<std::string> operator()(bool b) const { return std::string(b ? "1" : "0"); }
    std::optional<std::string> operator()(std::int64_t i) const { return std::to_string(i); }
    std::optional<std::string> operator()(double d) const { return fmt::format("{}", d); }
    std::optional<std::string> operator()(const std::string& s) const {
      if (s.empty()) return std::nullopt;
      return text::EncodeUnicodeEscapes(s);
    }
    std::optional<std::string> operator()(const Timestamp& t) const { return t.ToString(); }
  };
  return std::visit(Visitor{}, value);
}

void AppendCopyField(std::string& row, const Value& value) {
  const std::optional<std::string> wire = ToWireText(value);
  if (!wire) {
    row += "\\N";
    return;
  }
  for (const char c : *wire) {
    switch (c) {
      case '\\':
        row += "\\\\";
        break;
      case '\t':
        row += "\\t";
        break;
      case '\n':
        row += "\\n";
        break;
      case '\r':
        row += "\\r";
        break;
      default:
        row += c;
    }
  }
}

}  // namespace jvr::db
