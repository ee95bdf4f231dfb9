#pragma once

#include "exchange/common/shell/ServiceDefinition.h"
#include "exchange/common/shell/Worker.h"

namespace jvr::webin {

// The service JVRWebInSrvc: its names, journal texts and workers.
[[nodiscard]] const shell::ServiceDefinition& WebInService();

// The workers of this build (WebInWorkers.cpp): makes each worker named by the service, nullptr for
// one this build lacks.
[[nodiscard]] shell::WorkerFactory WebInWorkers();

}  // namespace jvr::webin
