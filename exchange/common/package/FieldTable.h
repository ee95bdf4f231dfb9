#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <pugixml.hpp>

#include "exchange/common/package/DateTime.h"
#include "exchange/common/package/DbTarget.h"
#include "exchange/common/package/ItemWriter.h"
#include "exchange/common/package/PersistentObject.h"
#include "platform/db/RowSet.h"
#include "platform/db/Value.h"

namespace jvr::package {

// The value kinds of package fields.
enum class Kind : std::uint8_t {
  None,        // not in the file (a bound value only), or written but not read
  Integer,     // signed 32-bit decimal
  Float,       // FloatToXml
  ShortFloat,  // the short float form
  Text,        // UTF-8 text (raw Windows-1251 bytes are accepted when reading)
  DateTime,    // 2014-09-05T10:15:30Z
  Date,        // 2014-09-05
};

// When a bound value is passed as NULL instead.
enum class Guard : std::uint8_t { None, NotMinus1, NotZero };

// One row of a record type's table: the XML element of a field (name, written kind, read kind,
// default) and the parameters it binds to (one per routine of the record, none when null).
// A row without an XML name binds a value that the file does not carry (owner fields, the
// client's web id, login flags, fixed values).
template <class R>
struct FieldDef {
  using Member = std::variant<std::monostate, int R::*, double R::*, std::string R::*, DateTime R::*>;

  const char* xml = nullptr;
  Kind write = Kind::None;
  Kind read = Kind::None;
  bool defaulted = false;
  double numDefault = 0;
  Member member;
  std::array<const char*, 2> params{nullptr, nullptr};
  Guard guard = Guard::None;
  bool dateOnly = false;
  bool fixedZero = false;  // binds 0 whatever the record holds

  // Builders, so that a table reads as a list.
  FieldDef& Def(double d) {
    defaulted = true;
    numDefault = d;
    return *this;
  }
  FieldDef& Def() {
    defaulted = true;
    return *this;
  }  // text defaulted to empty
  FieldDef& ReadAs(Kind k) {
    read = k;
    return *this;
  }
  FieldDef& NotRead() {
    read = Kind::None;
    return *this;
  }
  FieldDef& Strict() {
    defaulted = false;
    numDefault = 0;
    return *this;
  }
  FieldDef& Bind(const char* p, Guard g = Guard::None) {
    params[0] = p;
    guard = g;
    return *this;
  }
  FieldDef& Bind2(const char* p) {
    params[1] = p;
    return *this;
  }
  FieldDef& BindBoth(const char* p, Guard g = Guard::None) {
    params = {p, p};
    guard = g;
    return *this;
  }
  FieldDef& AsDate() {
    dateOnly = true;
    return *this;
  }
};

template <class R, class C, class M>
FieldDef<R> F(const char* xml, Kind kind, M C::*member) {
  FieldDef<R> f;
  f.xml = xml;
  f.write = kind;
  f.read = kind;
  if (kind == Kind::ShortFloat) {  // read as a float defaulted to -1
    f.read = Kind::Float;
    f.defaulted = true;
    f.numDefault = -1;
  } else if (kind == Kind::Date) {  // read as a date-time defaulted to 0
    f.read = Kind::DateTime;
    f.defaulted = true;
  }
  f.member = static_cast<M R::*>(member);
  return f;
}

// A bound value that the file does not carry.
template <class R, class C, class M>
FieldDef<R> P(M C::*member, const char* param, Guard guard = Guard::None) {
  FieldDef<R> f;
  f.member = static_cast<M R::*>(member);
  f.params = {param, param};
  f.guard = guard;
  return f;
}

// A parameter with a fixed 0.
template <class R>
FieldDef<R> Zero(const char* param) {
  FieldDef<R> f;
  f.params = {param, param};
  f.fixedZero = true;
  return f;
}

// The table of one record type: its routines and its fields in XML order.
template <class R>
struct RecordDef {
  std::array<const char*, 2> routines{nullptr, nullptr};
  std::vector<FieldDef<R>> fields;
};

namespace detail {

// The text of a field element (empty when it has none).
[[nodiscard]] std::string_view ElementText(const pugi::xml_node& element) noexcept;
[[nodiscard]] std::string TextValue(std::string_view raw);  // UTF-8, raw Windows-1251 bytes converted

// Conversions that fail the record: "<item>: ..." messages.
[[noreturn]] void ThrowMissing(std::string_view item, std::string_view field);
[[noreturn]] void ThrowMalformed(std::string_view item, std::string_view field, std::string_view text,
                                 std::string_view kind);

// Reads a number of the given kind; false when malformed.
bool ParseInt(std::string_view text, int& out) noexcept;
bool ParseFloat(std::string_view text, double& out) noexcept;
bool ParseDateTime(std::string_view text, DateTime& out) noexcept;
[[nodiscard]] const char* KindName(Kind kind) noexcept;

}  // namespace detail

template <class R>
void WriteFields(const R& rec, const RecordDef<R>& def, ItemWriter& w) {
  for (const FieldDef<R>& f : def.fields) {
    if (!f.xml) continue;
    std::visit(
        [&](auto m) {
          using M = decltype(m);
          if constexpr (std::is_same_v<M, int R::*>) {
            if (f.write == Kind::Float)
              w.Float(f.xml, rec.*m);
            else if (f.write == Kind::ShortFloat)
              w.ShortFloat(f.xml, rec.*m);
            else
              w.Integer(f.xml, rec.*m);
          } else if constexpr (std::is_same_v<M, double R::*>) {
            if (f.write == Kind::ShortFloat)
              w.ShortFloat(f.xml, rec.*m);
            else if (f.write == Kind::Integer)
              w.Integer(f.xml, static_cast<long long>(rec.*m));
            else
              w.Float(f.xml, rec.*m);
          } else if constexpr (std::is_same_v<M, std::string R::*>) {
            w.Text(f.xml, rec.*m);
          } else if constexpr (std::is_same_v<M, DateTime R::*>) {
            if (f.write == Kind::Date)
              w.Date(f.xml, rec.*m);
            else
              w.DateTime(f.xml, rec.*m);
          }
        },
        f.member);
  }
}

template <class R>
void ReadField(R& rec, const FieldDef<R>& f, const std::string& item, const pugi::xml_node* element) {
  std::string_view text;
  if (element) text = detail::ElementText(*element);
  const bool present = element != nullptr;
  std::visit(
      [&](auto m) {
        using M = decltype(m);
        if constexpr (std::is_same_v<M, std::string R::*>) {
          if (present)
            rec.*m = detail::TextValue(text);
          else if (f.defaulted)
            rec.*m = std::string();
          else
            detail::ThrowMissing(item, f.xml);
        } else if constexpr (!std::is_same_v<M, std::monostate>) {
          bool ok = present;
          if constexpr (std::is_same_v<M, DateTime R::*>) {
            DateTime v;
            ok = ok && detail::ParseDateTime(text, v);
            if (ok)
              rec.*m = v;
            else if (f.defaulted)
              rec.*m = DateTime(f.numDefault);
          } else if (f.read == Kind::Integer) {
            int v = 0;
            ok = ok && detail::ParseInt(text, v);
            if (ok)
              rec.*m = v;
            else if (f.defaulted)
              rec.*m = static_cast<std::remove_reference_t<decltype(rec.*m)>>(f.numDefault);
          } else {
            double v = 0;
            ok = ok && detail::ParseFloat(text, v);
            if (ok)
              rec.*m = static_cast<std::remove_reference_t<decltype(rec.*m)>>(v);
            else if (f.defaulted)
              rec.*m = static_cast<std::remove_reference_t<decltype(rec.*m)>>(f.numDefault);
          }
          if (!ok && !f.defaulted) {
            if (!present) detail::ThrowMissing(item, f.xml);
            detail::ThrowMalformed(item, f.xml, text, detail::KindName(f.read));
          }
        }
      },
      f.member);
}

// Field elements in any order; unknown ones are ignored; the first of two with one name counts.
template <class R>
void ReadFields(R& rec, const RecordDef<R>& def, const pugi::xml_node& item) {
  const auto& fields = def.fields;
  const std::size_t n = fields.size();
  // Small tables: a linear search that starts where the last match ended (files keep the order).
  constexpr std::size_t kMax = 64;
  pugi::xml_node found[kMax];
  std::size_t next = 0;
  for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const char* name = child.name();
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (next + k) % n;
      const FieldDef<R>& f = fields[i];
      if (f.xml && f.read != Kind::None && std::strcmp(f.xml, name) == 0) {
        if (i < kMax && !found[i]) found[i] = child;
        next = i + 1;
        break;
      }
    }
  }
  for (std::size_t i = 0; i < n && i < kMax; ++i) {
    const FieldDef<R>& f = fields[i];
    if (!f.xml || f.read == Kind::None) continue;
    ReadField(rec, f, rec.CodeName(), found[i] ? &found[i] : nullptr);
  }
}

// Binds the parameters of routine `which` (0 or 1); the routine's name.
template <class R>
const char* BindFields(const R& rec, const RecordDef<R>& def, int which, db::Params& params) {
  for (const FieldDef<R>& f : def.fields) {
    const char* name = f.params[static_cast<std::size_t>(which)];
    if (!name) continue;
    if (f.fixedZero) {
      params.Set(name, 0);
      continue;
    }
    db::Value value;
    std::visit(
        [&](auto m) {
          using M = decltype(m);
          if constexpr (std::is_same_v<M, int R::*>) {
            const int v = rec.*m;
            if (!(f.guard == Guard::NotMinus1 && v == -1) && !(f.guard == Guard::NotZero && v == 0))
              value = std::int64_t{v};
          } else if constexpr (std::is_same_v<M, double R::*>) {
            const double v = rec.*m;
            if (!(f.guard == Guard::NotMinus1 && v == -1) && !(f.guard == Guard::NotZero && v == 0)) {
              if (f.write == Kind::Integer)
                value = static_cast<std::int64_t>(v);
              else
                value = v;
            }
          } else if constexpr (std::is_same_v<M, std::string R::*>) {
            value = rec.*m;
          } else if constexpr (std::is_same_v<M, DateTime R::*>) {
            const DateTime v = rec.*m;
            if (!(f.guard == Guard::NotZero && v.IsZero())) value = f.dateOnly ? ToDateOnly(v) : ToTimestamp(v);
          }
        },
        f.member);
    params.Set(name, std::move(value));
  }
  return def.routines[static_cast<std::size_t>(which)];
}

// Sets a field by its XML name from a column value; false when there is none of that name.
template <class R>
bool AssignField(R& rec, const RecordDef<R>& def, std::string_view xmlName, const db::Field& value) {
  for (const FieldDef<R>& f : def.fields) {
    if (!f.xml || xmlName != f.xml) continue;
    std::visit(
        [&](auto m) {
          using M = decltype(m);
          if constexpr (std::is_same_v<M, int R::*>) {
            rec.*m = static_cast<int>(value.AsInt());
          } else if constexpr (std::is_same_v<M, double R::*>) {
            rec.*m = value.AsFloat();
          } else if constexpr (std::is_same_v<M, std::string R::*>) {
            rec.*m = value.AsString();
          } else if constexpr (std::is_same_v<M, DateTime R::*>) {
            const auto ts = value.AsTimestamp();
            rec.*m = ts ? FromTimestamp(*ts) : DateTime();
          }
        },
        f.member);
    return true;
  }
  return false;
}

// A record whose writing, reading and binding all follow its table (R::Def()). A record picks
// its routine with RoutineIndex(): 0, 1, or -1 for no call.
template <class R, class Base = TPersistentObject>
class TableRecord : public Base {
 public:
  void SaveToXml(ItemWriter& item) const override { WriteFields(Self(), R::Def(), item); }
  void LoadFromXml(const pugi::xml_node& item) override {
    ReadFields(Self(), R::Def(), item);
    Self().AfterLoad();
  }
  bool SetField(std::string_view xmlName, const db::Field& value) override {
    return AssignField(Self(), R::Def(), xmlName, value);
  }
  void SaveToDB(DbTarget& db) override {
    db::Params params;
    if (const char* routine = BuildCall(params)) db.Call(routine, params);
  }
  // The routine this record calls and its parameters; nullptr when it calls none.
  [[nodiscard]] const char* BuildCall(db::Params& params) const override {
    const int which = Self().RoutineIndex();
    if (which < 0) return nullptr;
    return BindFields(Self(), R::Def(), which, params);
  }

 protected:
  using Base::Base;
  TableRecord() : Base(R::kItemTag) {}

  // Hooks a record may hide.
  [[nodiscard]] int RoutineIndex() const { return 0; }
  void AfterLoad() {}

 private:
  [[nodiscard]] R& Self() { return static_cast<R&>(*this); }
  [[nodiscard]] const R& Self() const { return static_cast<const R&>(*this); }
};

}  // namespace jvr::package
