/*
 * Hands the web-out program and its worker factory to the shared service runner.
 */
#include "exchange/common/shell/ServiceMain.h"
#include "exchange/webout/WebOutService.h"

int main(int argc, char** argv) {
  return jvr::shell::RunService(jvr::webout::WebOutProgram(), jvr::webout::WebOutWorkers(), argc, argv);
}
