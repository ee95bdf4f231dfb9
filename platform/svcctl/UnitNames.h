#pragma once

#include <array>
#include <string>
#include <string_view>

namespace jvr::svcctl {

// The units of this suite, as shipped in deploy/systemd.
inline constexpr std::array<std::string_view, 4> kUnitStems{"JVRWebInSrvc", "JVRWebOutSrvc", "JVRYDInSrvc",
                                                            "JVRYDOutSrvc"};

// The unit stem of a service name, case-insensitively, with or without the "srv" in front
// ("srvJVRWebInSrvc" and "jvrwebinsrvc" give "JVRWebInSrvc"); empty for any other name.
[[nodiscard]] std::string UnitStemOf(std::string_view serviceName);

// "JVRWebInSrvc.service", or empty.
[[nodiscard]] std::string UnitOf(std::string_view serviceName);

}  // namespace jvr::svcctl
