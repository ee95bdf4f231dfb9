/*
 * Supplies the web-out build's worker factory and program definition. The factory makes the two
 * named worker threads. WebOutProgram copies WebOutService's definition and adds the start-up and
 * unfinished-package steps to the copy.
 */
#include "exchange/webout/WebOutService.h"
#include "exchange/webout/export/StartUp.h"
#include "exchange/webout/export/WorkerThreads.h"

namespace jvr::webout {

// The two workers of the service: new data, then repeats and confirmations.
shell::WorkerFactory WebOutWorkers() {
  return [](std::string_view name, const shell::WorkerContext& context) -> std::unique_ptr<shell::ServiceWorker> {
    if (name == "TManagerThread") return std::make_unique<TManagerThread>(context);
    if (name == "TConfirmThread") return std::make_unique<TConfirmThread>(context);
    // Any name other than the two workers gives nullptr.
    return nullptr;
  };
}

const shell::ServiceDefinition& WebOutProgram() {
  static const shell::ServiceDefinition program = [] {
    // This is a copy, so WebOutService's own definition stays without these steps.
    shell::ServiceDefinition service = WebOutService();
    service.startUp = SettleEarlierRun;
    service.takeUnfinished = TakeUnfinishedPackages;
    return service;
  }();
  return program;
}

}  // namespace jvr::webout
