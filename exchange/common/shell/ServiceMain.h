#pragma once

#include "exchange/common/shell/ServiceDefinition.h"
#include "exchange/common/shell/Worker.h"

namespace jvr::shell {

// The whole life of a service program: command line ("/debug" or "--debug", "--home DIR"), the
// home folder's instance lock, the start, the main loop (signals and the main-thread queue) and
// the ordered stop. Answers the exit status (service::ExitCode).
int RunService(const ServiceDefinition& service, const WorkerFactory& workers, int argc, char** argv);

}  // namespace jvr::shell
