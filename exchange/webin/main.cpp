#include "exchange/common/shell/ServiceMain.h"
#include "exchange/webin/WebInService.h"

// Runs the web-in service definition with its worker factory, passing the command line on.
int main(int argc, char** argv) {
  return jvr::shell::RunService(jvr::webin::WebInService(), jvr::webin::WebInWorkers(), argc, argv);
}
