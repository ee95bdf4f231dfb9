#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/common/package/PersistentObject.h"

namespace jvr::records {

inline constexpr int kRecordTypeCount = 40;  // numbers 0-39

// Record-type numbers and the list tags of the YD-to-web direction.
class TTypeRequestEnum {
 public:
  // The number of a list tag (case-exact); throws package::UnknownDataType for any other text.
  [[nodiscard]] static std::uint8_t GetTypeByListName(std::string_view listTag);
  // The list tag of a number; throws package::UnknownDataType above 39.
  [[nodiscard]] static const std::string& GetListName(int type);
};

class TPersistentObjectFactory {
 public:
  // A new record of the type's class; nothing for a number above 39.
  [[nodiscard]] static std::unique_ptr<package::TPersistentObject> CreateObject(int type);
};

}  // namespace jvr::records
