#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jvr::ydout {

// How a mapper asks for its list.
enum class ListKind : std::uint8_t {
  ByPackage,     // p_package_id
  ByClientType,  // p_client_type
  NoParam,       // without parameter (asked for by client type; the filter is ignored or a guard)
};

// How a column becomes a field value.
enum class Conv : std::uint8_t {
  Int,
  Float,
  Text,
  DateTime,
  DateText,         // a date-time written as the text "dd.mm.yyyy"
  LimitKind,        // kind_limit and limit_type combined into one number (limitTypeColumn)
  CouponLimitKind,  // the same with limit_type 0 and 1 only
};

// One column of a list routine and the record field (its XML name) it fills.
struct ColumnMap {
  const char* column;
  const char* field;
  Conv conv;
};

// A mapper of one record type: its routine in JVR_EXPORT_OUT_PACK, how the list is asked for and
// the columns it reads, in reading order.
struct MapperDef {
  int type;
  const char* mapper;
  const char* procedure;
  ListKind list;
  std::vector<ColumnMap> columns;
  // NoParam lists that answer only for some client type filters (bit n: filter n accepted).
  std::uint8_t acceptedFilters = 0b111;
  // A client type that the mapper sets itself (0: none).
  int fixedType = 0;
};

inline constexpr const char* kLimitTypeColumn = "limit_type";
inline constexpr int kMaxRecordType = 39;

// The mapper of a record type; nullptr for a type above 39.
[[nodiscard]] const MapperDef* FindMapperDef(int type) noexcept;

// Every column that a mapper's routine must hand back (limit kinds read two columns).
[[nodiscard]] std::vector<std::string> RequiredColumns(const MapperDef& def);

// The combined limit value of kind_limit and limit_type; nothing for a pair outside the table.
[[nodiscard]] std::optional<int> CombineLimitKind(std::int64_t kindLimit, std::int64_t limitType,
                                                  bool couponLimit) noexcept;

}  // namespace jvr::ydout
