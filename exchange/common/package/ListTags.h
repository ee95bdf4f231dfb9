#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "exchange/common/package/Errors.h"

namespace jvr::package {

// A direction's record types: a type's number is the index of its list tag in the table.

// The number of a list tag (case-exact); UnknownDataType for any other text.
[[nodiscard]] inline std::uint8_t TypeOfListTag(std::span<const std::string> tags, std::string_view tag) {
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (tags[i] == tag) return static_cast<std::uint8_t>(i);
  }
  throw UnknownDataType();
}

// The list tag of a number; UnknownDataType outside the table.
[[nodiscard]] inline const std::string& ListTagOfType(std::span<const std::string> tags, int type) {
  if (type < 0 || static_cast<std::size_t>(type) >= tags.size()) throw UnknownDataType();
  return tags[static_cast<std::size_t>(type)];
}

// Record-type numbers and the list tags of one direction; `Types::ListTags()` is its table.
template <class Types>
class TTypeRequestEnum {
 public:
  // The number of a list tag (case-exact); throws UnknownDataType for any other text.
  [[nodiscard]] static std::uint8_t GetTypeByListName(std::string_view listTag) {
    return TypeOfListTag(Types::ListTags(), listTag);
  }
  // The list tag of a number; throws UnknownDataType outside the table.
  [[nodiscard]] static const std::string& GetListName(int type) { return ListTagOfType(Types::ListTags(), type); }
};

}  // namespace jvr::package
