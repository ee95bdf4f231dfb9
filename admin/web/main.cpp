/*
 * Registers the web main window runner, then runs the program start.
 */
#include "admin/web/WebAdminProgram.h"
#include "admin/web/main/TfrmMain.h"

int main(int argc, char** argv) {
  jvr::webadmin::SetMainWindowRunner(&jvr::webadmin::RunWebMainWindow);
  return jvr::webadmin::WebAdminProgramMain(argc, argv);
}
