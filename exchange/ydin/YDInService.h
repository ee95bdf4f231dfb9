#pragma once

#include "exchange/common/shell/ServiceDefinition.h"
#include "exchange/common/shell/Worker.h"

namespace jvr::ydin {

// The service JVRYDInSrvc: its names, journal texts and workers.
[[nodiscard]] const shell::ServiceDefinition& YDInService();

// The workers of this build (YDInWorkers.cpp): makes each worker named by the service, nullptr for
// one this build lacks.
[[nodiscard]] shell::WorkerFactory YDInWorkers();

}  // namespace jvr::ydin
