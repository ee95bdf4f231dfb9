#include "exchange/ydout/YDOutService.h"

namespace jvr::ydout {

// The workers of the service (TManagerThread) are not part of this build yet: the shell
// refuses to start without them and says so in the journal.
shell::WorkerFactory YDOutWorkers() {
  return [](std::string_view, const shell::WorkerContext&) -> std::unique_ptr<shell::ServiceWorker> { return nullptr; };
}

}  // namespace jvr::ydout
