/*
 * Registers the YD main window runner, then hands control to the program start.
 */
#include "admin/yd/YDAdminProgram.h"
#include "admin/yd/main/MainWindows.h"

int main(int argc, char** argv) {
  jvr::ydadmin::SetMainWindowRunner(&jvr::ydadmin::RunYDMainWindow);
  return jvr::ydadmin::YDAdminProgramMain(argc, argv);
}
