#pragma once

#include <memory>
#include <span>
#include <string>

#include "exchange/common/package/ListTags.h"
#include "exchange/common/package/PersistentObject.h"

namespace jvr::records {

inline constexpr int kRecordTypeCount = 40;  // numbers 0-39

// The list tags of the YD-to-web direction, by record-type number.
struct YDToWebTypes {
  [[nodiscard]] static std::span<const std::string> ListTags();
};
using TTypeRequestEnum = package::TTypeRequestEnum<YDToWebTypes>;

class TPersistentObjectFactory {
 public:
  // A new record of the type's class; nothing for a number above 39.
  [[nodiscard]] static std::unique_ptr<package::TPersistentObject> CreateObject(int type);
};

}  // namespace jvr::records
