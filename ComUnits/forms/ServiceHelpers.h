#pragma once

#include <string>

namespace jvr::comunits {

// The computer name of the services' rules (upper-case short host name); empty when unreadable.
[[nodiscard]] std::string GetLocalComputerName();

// The service's home folder, "/" and its program's file name, so that the folder of the result
// holds that service's Connection.ini; empty when the service is not found or cannot be read.
// Never throws.
[[nodiscard]] std::string GetServiceExePath(const std::string& ServiceName);

}  // namespace jvr::comunits
