#pragma once

#include <vector>

#include "exchange/common/package/ColumnBinding.h"

namespace jvr::webout {

// The columns of a list and the record fields they fill (package::ColumnBinding); an Escaped column
// keeps characters outside Windows-1251 as "\u" escapes, decoded into the field.
using package::ColumnMap;
using package::Conv;

// How a list is asked for: by the package id, or by the emitent's web id.
enum class ListKind { ByPackage, ByEmitent };

// The mapper of one record type: its name, its routine of JVR_UTILS, how the list is asked for,
// and the columns it reads.
struct MapperDef {
  int type;
  const char* mapper;
  const char* routine;
  ListKind list;
  std::vector<ColumnMap> columns;
};

inline constexpr int kMaxRecordType = 13;

// The mapper of a record type; nullptr outside 0-13.
[[nodiscard]] const MapperDef* FindMapperDef(int type) noexcept;

}  // namespace jvr::webout
