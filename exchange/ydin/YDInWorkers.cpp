#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/ydin/YDInService.h"
#include "exchange/ydin/import/YDInThreads.h"

namespace jvr::ydin {

// The service's threads: the sharing-folder checker and the package thread.
shell::WorkerFactory YDInWorkers() {
  return [](std::string_view name, const shell::WorkerContext& context) -> std::unique_ptr<shell::ServiceWorker> {
    const YDInSettings settings = YDInSettings::From(context.params);
    std::unique_ptr<YDInThread> thread;
    if (name == "TCheckerSharingFolder") thread = std::make_unique<TCheckerSharingFolder>(settings, context.log);
    if (name == "TManagerPackageThread") thread = std::make_unique<TManagerPackageThread>(settings, context.log);
    if (thread) {
      // A thread that cannot start ends the service, which cannot work without it.
      thread->SetEndService(context.endService);
    }
    return thread;
  };
}

}  // namespace jvr::ydin
