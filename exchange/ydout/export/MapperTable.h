#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/common/package/ColumnBinding.h"

namespace jvr::ydout {

// How a mapper asks for its list.
enum class ListKind : std::uint8_t {
  ByPackage,     // p_package_id
  ByClientType,  // p_client_type
  NoParam,       // without parameter (asked for by client type; the filter is ignored or a guard)
};

// The columns of a list and their conversions: the binding every exporting service's mappers
// share.
using package::ColumnMap;
using package::CombineLimitKind;
using package::Conv;
using package::kLimitTypeColumn;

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

inline constexpr int kMaxRecordType = 39;

// The mapper of a record type; nullptr for a type above 39.
[[nodiscard]] const MapperDef* FindMapperDef(int type) noexcept;

// Every column that a mapper's routine must hand back (limit kinds read two columns).
[[nodiscard]] std::vector<std::string> RequiredColumns(const MapperDef& def);

}  // namespace jvr::ydout
