#pragma once

#include <functional>
#include <memory>

#include "platform/svcctl/SvcBackend.h"

namespace jvr::comunits {

// Makes the service manager the service-control components use; each thread makes its own.
using SvcBackendFactory = std::function<std::unique_ptr<svcctl::SvcBackend>()>;

// The program's factory (tests and the screenshot tour set their own); by default the system's.
void SetSvcBackendFactory(SvcBackendFactory factory);
[[nodiscard]] SvcBackendFactory GetSvcBackendFactory();

}  // namespace jvr::comunits
