#include "admin/common/main/AdminProgram.h"
#include "admin/web/main/MainWindows.h"
#include "admin/web/start/WebAdminProgram.h"

int main(int argc, char** argv) {
  // The runner is registered before the start, so the shared code can open the web main window.
  jvr::admincommon::SetMainWindowRunner<jvr::webadmin::TdmMain>(&jvr::webadmin::RunWebMainWindow);
  return jvr::webadmin::WebAdminProgramMain(argc, argv);
}
