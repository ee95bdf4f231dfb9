#pragma once

#include "exchange/common/shell/ServiceDefinition.h"
#include "exchange/common/shell/Worker.h"

namespace jvr::webout {

// The service JVRWebOutSrvc: its names, journal texts and workers.
[[nodiscard]] const shell::ServiceDefinition& WebOutService();

// The workers of this build (WebOutWorkers.cpp): makes each worker named by the service, nullptr for
// one this build lacks.
[[nodiscard]] shell::WorkerFactory WebOutWorkers();
// The service as this build runs it (WebOutWorkers.cpp): WebOutService() with its start-up step,
// which settles what an earlier run left unfinished, and what a pass stopped by a lost export lock
// left unfinished.
[[nodiscard]] const shell::ServiceDefinition& WebOutProgram();

}  // namespace jvr::webout
