#include "exchange/webout/WebOutService.h"

namespace jvr::webout {

// The workers of the service (TManagerThread, TConfirmThread) are not part of this build yet: the shell
// refuses to start without them and says so in the journal.
shell::WorkerFactory WebOutWorkers() {
  return [](std::string_view, const shell::WorkerContext&) -> std::unique_ptr<shell::ServiceWorker> { return nullptr; };
}

}  // namespace jvr::webout
