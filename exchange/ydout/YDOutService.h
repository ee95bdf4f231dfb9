#pragma once

#include "exchange/common/shell/ServiceDefinition.h"
#include "exchange/common/shell/Worker.h"

namespace jvr::ydout {

// The service JVRYDOutSrvc: its names, journal texts and workers.
[[nodiscard]] const shell::ServiceDefinition& YDOutService();

// The workers of this build (YDOutWorkers.cpp): makes each worker named by the service, nullptr for
// one this build lacks.
[[nodiscard]] shell::WorkerFactory YDOutWorkers();

}  // namespace jvr::ydout
