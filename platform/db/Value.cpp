/*
 * Turns bound values into the text the server receives, and keeps named parameters. Params stores
 * names upper case, without ':', in the order they were first set; Find normalizes the same way.
 * AppendWireText is the one encoder: ToWireText turns its false into nullopt (NULL), and
 * AppendCopyField turns it into "\N" and then adds COPY's escapes. Timestamp reads and writes
 * fixed-position text.
 */
#include "platform/db/Value.h"

#include <fmt/format.h>

#include <charconv>
#include <iterator>

#include "platform/text/UnicodeEscapes.h"
#include "platform/text/Utf8.h"

namespace jvr::db {
namespace {

void AppendTimestamp(std::string& out, const Timestamp& t) {
  // Fixed widths with zero padding, so the year 7 prints as 0007.
  fmt::format_to(std::back_inserter(out), "{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour,
                 t.minute, t.second);
}

std::string NormalName(std::string_view name) {
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  return text::AsciiUpper(name);
}

// Fails unless all `len` characters form the number; from_chars takes no '+' or spaces, so " 5"
// and "5x" are refused.
bool ReadInt(std::string_view text, std::size_t pos, std::size_t len, int& out) {
  if (pos + len > text.size()) return false;
  auto r = std::from_chars(text.data() + pos, text.data() + pos + len, out);
  return r.ec == std::errc() && r.ptr == text.data() + pos + len;
}

}  // namespace

std::string Timestamp::ToString() const {
  std::string text;
  AppendTimestamp(text, *this);
  return text;
}

std::optional<Timestamp> Timestamp::Parse(std::string_view text) {
  Timestamp t;
  // Positions are fixed, dashes at 4 and 7, so a one-digit month or day is refused.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!ReadInt(text, 0, 4, t.year) || !ReadInt(text, 5, 2, t.month) || !ReadInt(text, 8, 2, t.day)) {
    return std::nullopt;
  }
  t.hour = t.minute = t.second = 0;
  if (text.size() > 10) {
    // Anything past the date needs ' ' or 'T' at 10 and a full HH:MM:SS; a bare date gets
    // midnight.
    if ((text[10] != ' ' && text[10] != 'T') || text.size() < 19 || text[13] != ':' || text[16] != ':') {
      return std::nullopt;
    }
    if (!ReadInt(text, 11, 2, t.hour) || !ReadInt(text, 14, 2, t.minute) || !ReadInt(text, 17, 2, t.second)) {
      return std::nullopt;
    }
    // A fraction of a second (or a zone the server added) is cut off: dates are whole seconds.
  }
  // Only ranges are checked, not the month's length, so day 31 passes in any month, and second 60
  // is accepted.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60) {
    return std::nullopt;
  }
  return t;
}

Params::Params(std::initializer_list<std::pair<std::string, Value>> values) {
  for (const auto& [name, value] : values) Set(name, value);
}

Params& Params::Set(std::string_view name, Value value) {
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  // A record bound again sets the names of the one before in the same order: try the next first.
  if (next_ < values_.size() && text::EqualsNoCase(values_[next_].first, name)) {
    values_[next_++].second = std::move(value);
    return *this;
  }
  // Otherwise a full scan; a match moves next_ just past it, so the name after it next takes the
  // fast path.
  std::string key = text::AsciiUpper(name);
  for (std::size_t i = 0; i < values_.size(); ++i) {
    if (values_[i].first == key) {
      values_[i].second = std::move(value);
      next_ = i + 1;
      return *this;
    }
  }
  values_.emplace_back(std::move(key), std::move(value));
  next_ = values_.size();
  return *this;
}

void Params::Clear() {
  // Names stay so that a reused Params keeps its order, and next_ = 0 starts the next round of Set
  // at the first name.
  for (auto& item : values_) item.second = Null{};
  next_ = 0;
}

const Value* Params::Find(std::string_view name) const {
  const std::string key = NormalName(name);
  for (const auto& item : values_) {
    // An exact compare suffices because keys were stored upper case.
    if (item.first == key) return &item.second;
  }
  return nullptr;
}

namespace {

// Appends the text a value is sent as; false (nothing appended) for NULL and an empty text.
bool AppendWireText(std::string& out, const Value& value) {
  struct Visitor {
    std::string& out;
    bool operator()(const Null&) const { return false; }
    bool operator()(bool b) const {
      out += b ? '1' : '0';
      return true;
    }
    bool operator()(std::int64_t i) const {
      // 24 characters hold the 20 of the most negative int64 with its sign.
      char digits[24];
      out.append(digits, std::to_chars(digits, digits + sizeof digits, i).ptr);
      return true;
    }
    bool operator()(double d) const {
      // fmt's "{}" writes the shortest text that reads back as the same double.
      fmt::format_to(std::back_inserter(out), "{}", d);
      return true;
    }
    bool operator()(const std::string& s) const {
      if (s.empty()) return false;
      text::AppendUnicodeEscapes(out, s);
      return true;
    }
    bool operator()(const Timestamp& t) const {
      AppendTimestamp(out, t);
      return true;
    }
    bool operator()(const Bytes& b) const {
      static constexpr char kHex[] = "0123456789abcdef";
      // Each byte becomes two lowercase hex digits after "\x": bytes 0x01, 0xAB give "\x01ab", and
      // an empty Bytes still gives "\x", not NULL.
      out.reserve(out.size() + 2 + 2 * b.data.size());
      out += "\\x";
      for (const char c : b.data) {
        const auto byte = static_cast<unsigned char>(c);
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
      }
      return true;
    }
  };
  return std::visit(Visitor{out}, value);
}

}  // namespace

std::optional<std::string> ToWireText(const Value& value) {
  std::string text;
  if (!AppendWireText(text, value)) return std::nullopt;
  return text;
}

void AppendCopyField(std::string& row, const Value& value) {
  // Remembers where this field begins, so escaping touches only it.
  const std::size_t start = row.size();
  if (!AppendWireText(row, value)) {
    row += "\\N";
    return;
  }
  // Most values hold none of these characters and stay as appended.
  if (row.find_first_of("\\\t\n\r", start) == std::string::npos) return;
  // COPY's own escapes, for the few values that hold such characters.
  const std::string wire = row.substr(start);
  row.resize(start);
  // A tab inside a text becomes the two characters "\t", so it cannot be read as a field
  // separator.
  for (const char c : wire) {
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
