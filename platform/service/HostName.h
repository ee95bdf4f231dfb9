#pragma once

#include <string>

namespace jvr::service {

// The computer name of the services' rules: the short host name (up to the first "."), upper
// case. Empty when it cannot be read. The services and the administration programs share it.
[[nodiscard]] std::string ComputerName();

}  // namespace jvr::service
