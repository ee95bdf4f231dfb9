/*
 * Registers the YD main window runner, then starts the program with the default settings file.
 */
#include "admin/common/main/AdminProgram.h"
#include "admin/yd/main/MainWindows.h"
#include "admin/yd/start/YDAdminProgram.h"

int main(int argc, char** argv) {
  jvr::admincommon::SetMainWindowRunner<jvr::ydadmin::TdmMain>(&jvr::ydadmin::RunYDMainWindow);
  return jvr::ydadmin::YDAdminProgramMain(argc, argv);
}
