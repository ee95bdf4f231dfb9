#pragma once

#include <memory>
#include <span>
#include <string>

#include "exchange/common/package/ListTags.h"
#include "exchange/common/requests/RequestRecord.h"

namespace jvr::requests {

inline constexpr int kRequestTypeCount = 14;  // numbers 0-13

// The list tags of the web-to-YD direction, by request-type number.
struct WebToYDTypes {
  [[nodiscard]] static std::span<const std::string> ListTags();
};
using TTypeRequestEnum = package::TTypeRequestEnum<WebToYDTypes>;

class TPersistentObjectFactory {
 public:
  // A new record of the type's class with the service's options; nothing outside 0-13.
  [[nodiscard]] static std::unique_ptr<RequestRecord> CreateObject(int type, const RequestOptions& options = {});
};

}  // namespace jvr::requests
