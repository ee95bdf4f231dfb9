#pragma once

#include "exchange/common/shell/ServiceDefinition.h"
#include "exchange/common/shell/Worker.h"

namespace jvr::webout {

// The service JVRWebOutSrvc: its names, journal texts and workers.
[[nodiscard]] const shell::ServiceDefinition& WebOutService();

// The workers of this build (WebOutWorkers.cpp): makes each worker named by the service, nullptr for
// one this build lacks.
[[nodiscard]] shell::WorkerFactory WebOutWorkers();

}  // namespace jvr::webout
