// A service program with the test-only worker set: "jvr_standin_service <webin|ydout|ydin|webout>
// [the service's own arguments]". Everything but the workers is the real service.
#include <cstdio>
#include <string_view>

#include "exchange/common/shell/ServiceMain.h"
#include "exchange/webin/WebInService.h"
#include "exchange/webout/WebOutService.h"
#include "exchange/ydin/YDInService.h"
#include "exchange/ydout/YDOutService.h"
#include "platform/service/ExitCodes.h"
#include "tests/exchange/common/shell/StandInWorkers.h"

int main(int argc, char** argv) {
  // With no argument the name is empty, so it matches no service and leads to the usage message
  // below.
  const std::string_view which = argc > 1 ? argv[1] : "";
  const jvr::shell::ServiceDefinition* service = which == "webin"    ? &jvr::webin::WebInService()
                                                 : which == "ydout"  ? &jvr::ydout::YDOutService()
                                                 : which == "ydin"   ? &jvr::ydin::YDInService()
                                                 : which == "webout" ? &jvr::webout::WebOutService()
                                                                     : nullptr;
  // A missing or unknown service name ends the program here with the usage exit code.
  if (!service) {
    std::fprintf(stderr, "Usage: jvr_standin_service webin|ydout|ydin|webout [--home DIR] [--debug]\n");
    return jvr::service::kExitUsage;
  }
  // The service's own arguments must follow the program name, so argv[1] takes argv[0]. For
  // example, "jvr_standin_service webin --debug" reaches RunService as argc 2: program name, then
  // "--debug".
  argv[1] = argv[0];
  return jvr::shell::RunService(*service, jvr::test::StandInWorkers(), argc - 1, argv + 1);
}
