#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/common/requests/RequestRecord.h"

namespace jvr::requests {

inline constexpr int kRequestTypeCount = 14;  // numbers 0-13

// Record-type numbers and the list tags of the web-to-YD direction.
class TTypeRequestEnum {
 public:
  // The number of a list tag (case-exact); throws package::UnknownDataType for any other text.
  [[nodiscard]] static std::uint8_t GetTypeByListName(std::string_view listTag);
  // The list tag of a number; throws package::UnknownDataType outside 0-13.
  [[nodiscard]] static const std::string& GetListName(int type);
};

class TPersistentObjectFactory {
 public:
  // A new record of the type's class with the service's options; nothing outside 0-13.
  [[nodiscard]] static std::unique_ptr<TRequestRecord> CreateObject(int type, const RequestOptions& options = {});
};

}  // namespace jvr::requests
