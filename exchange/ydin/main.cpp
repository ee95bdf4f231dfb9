/*
 * Starts the YD-in service and its workers through the shared service runner.
 */
#include "exchange/common/shell/ServiceMain.h"
#include "exchange/ydin/YDInService.h"

int main(int argc, char** argv) {
  return jvr::shell::RunService(jvr::ydin::YDInService(), jvr::ydin::YDInWorkers(), argc, argv);
}
