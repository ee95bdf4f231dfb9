#include "exchange/ydin/YDInService.h"

namespace jvr::ydin {

// The workers of the service (TCheckerSharingFolder, TManagerPackageThread) are not part of this build yet: the shell
// refuses to start without them and says so in the journal.
shell::WorkerFactory YDInWorkers() {
  return [](std::string_view, const shell::WorkerContext&) -> std::unique_ptr<shell::ServiceWorker> { return nullptr; };
}

}  // namespace jvr::ydin
