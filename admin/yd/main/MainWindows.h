#pragma once

#include "admin/yd/WindowDoor.h"

namespace jvr::ydadmin {

// Runs the main window over the data module until it closes; the program's exit code. The program
// start's main window runner.
int RunYDMainWindow(TdmMain& dm);

}  // namespace jvr::ydadmin
