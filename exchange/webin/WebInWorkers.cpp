#include "exchange/webin/WebInService.h"

namespace jvr::webin {

// The workers of the service (TCheckerSharingFolder, TExchangeChecker, TManagerPackageThread) are not part of this build yet: the shell
// refuses to start without them and says so in the journal.
shell::WorkerFactory WebInWorkers() {
  return [](std::string_view, const shell::WorkerContext&) -> std::unique_ptr<shell::ServiceWorker> { return nullptr; };
}

}  // namespace jvr::webin
