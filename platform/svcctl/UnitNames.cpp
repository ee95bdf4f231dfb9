/*
 * Maps a service name to one of the suite's unit stems, returning the spelling from kUnitStems
 * whatever the case of the input; UnitOf adds ".service".
 */
#include "platform/svcctl/UnitNames.h"

#include "platform/text/Utf8.h"

namespace jvr::svcctl {

std::string UnitStemOf(std::string_view serviceName) {
  std::string_view name = serviceName;
  // The ".service" check is case-sensitive, so "X.SERVICE" keeps its ending and matches no stem.
  if (name.ends_with(".service")) name.remove_suffix(8);
  for (const auto stem : kUnitStems) {
    if (text::EqualsNoCase(name, stem)) return std::string(stem);
    if (name.size() == stem.size() + 3 && text::EqualsNoCase(name.substr(0, 3), "srv") &&
        text::EqualsNoCase(name.substr(3), stem)) {
      return std::string(stem);
    }
  }
  return {};
}

std::string UnitOf(std::string_view serviceName) {
  const std::string stem = UnitStemOf(serviceName);
  return stem.empty() ? std::string() : stem + ".service";
}

}  // namespace jvr::svcctl
