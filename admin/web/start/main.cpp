#include "admin/web/main/MainWindows.h"
#include "admin/web/start/WebAdminProgram.h"

int main(int argc, char** argv) {
  jvr::webadmin::SetMainWindowRunner(&jvr::webadmin::RunWebMainWindow);
  return jvr::webadmin::WebAdminProgramMain(argc, argv);
}
