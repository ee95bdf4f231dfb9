#pragma once

#include "admin/web/WindowDoor.h"

namespace jvr::webadmin {

// Runs the main window over the data module until it closes; the program's exit code. The program
// start's main window runner.
int RunWebMainWindow(TdmMain& dm);

}  // namespace jvr::webadmin
