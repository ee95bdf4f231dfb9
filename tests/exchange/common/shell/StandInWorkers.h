#pragma once

#include "exchange/common/shell/Worker.h"

namespace jvr::test {

// The test-only worker set: every worker the service asks for is a stand-in that appends
// "start <name>" and "stop <name>" to <home>/standin.log and otherwise waits for its stop. The
// worker named by the environment variable JVR_STANDIN_END ends the service right after its start
// (exit status 1), as a worker that meets a fatal fault does; the one named by JVR_STANDIN_MISSING
// is missing from the set.
[[nodiscard]] shell::WorkerFactory StandInWorkers();

}  // namespace jvr::test
