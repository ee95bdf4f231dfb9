#include "admin/yd/main/MainWindows.h"
#include "admin/yd/start/YDAdminProgram.h"

int main(int argc, char** argv) {
  jvr::ydadmin::SetMainWindowRunner(&jvr::ydadmin::RunYDMainWindow);
  return jvr::ydadmin::YDAdminProgramMain(argc, argv);
}
