#include "exchange/ydout/YDOutService.h"
#include "exchange/ydout/export/ManagerThread.h"

namespace jvr::ydout {

// The one worker of the service: the manager thread of the export.
shell::WorkerFactory YDOutWorkers() {
  return [](std::string_view name, const shell::WorkerContext& context) -> std::unique_ptr<shell::ServiceWorker> {
    if (name == "TManagerThread") return MakeManagerThread(context);
    return nullptr;
  };
}

}  // namespace jvr::ydout
