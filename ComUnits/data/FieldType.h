#pragma once

#include <cstdint>

namespace jvr::data {

// A column's type as the server names it (PostgreSQL type OID), and the classes the framework
// treats alike: how a value is compared, sorted, shown and check-marked.
using TypeOid = std::uint32_t;

namespace oid {
inline constexpr TypeOid kBool = 16;
inline constexpr TypeOid kInt8 = 20;
inline constexpr TypeOid kInt2 = 21;
inline constexpr TypeOid kInt4 = 23;
inline constexpr TypeOid kText = 25;
inline constexpr TypeOid kOid = 26;
inline constexpr TypeOid kFloat4 = 700;
inline constexpr TypeOid kFloat8 = 701;
inline constexpr TypeOid kBpchar = 1042;
inline constexpr TypeOid kVarchar = 1043;
inline constexpr TypeOid kDate = 1082;
inline constexpr TypeOid kTimestamp = 1114;
inline constexpr TypeOid kTimestampTz = 1184;
inline constexpr TypeOid kNumeric = 1700;
}  // namespace oid

enum class TypeClass { Text, Integer, Float, Boolean, DateTime };

[[nodiscard]] constexpr TypeClass ClassOf(TypeOid type) noexcept {
  switch (type) {
    case oid::kBool:
      return TypeClass::Boolean;
    case oid::kInt2:
    case oid::kInt4:
    case oid::kInt8:
    case oid::kOid:
      return TypeClass::Integer;
    case oid::kFloat4:
    case oid::kFloat8:
    case oid::kNumeric:
      return TypeClass::Float;
    case oid::kDate:
    case oid::kTimestamp:
    case oid::kTimestampTz:
      return TypeClass::DateTime;
    default:
      return TypeClass::Text;
  }
}

[[nodiscard]] constexpr bool IsNumeric(TypeOid type) noexcept {
  const TypeClass c = ClassOf(type);
  return c == TypeClass::Integer || c == TypeClass::Float;
}

}  // namespace jvr::data
