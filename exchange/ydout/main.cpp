/*
 * Hands the ydout service and its workers, with the command line, to RunService.
 */
#include "exchange/common/shell/ServiceMain.h"
#include "exchange/ydout/YDOutService.h"

int main(int argc, char** argv) {
  return jvr::shell::RunService(jvr::ydout::YDOutService(), jvr::ydout::YDOutWorkers(), argc, argv);
}
