#pragma once

#include <string>
#include <vector>

#include "admin/common/main/StartArguments.h"

namespace jvr::webadmin {

class TdmMain;

// What the first command-line argument asks for: "/scheme" and "/register".
using StartArguments = admincommon::StartSwitches;
[[nodiscard]] StartArguments ParseStartArguments(const std::vector<std::string>& args);

using MainWindowRunner = admincommon::MainWindowRunnerFor<TdmMain>;
void SetMainWindowRunner(MainWindowRunner runner);

// The program: application title "JVR Web Admin", the data module over the settings file and the
// language it names, then the schema chooser ("/scheme", no connection) or the login (ConnectToDB)
// and, once connected, the main window. A login given up ends the program with 0 and no main
// window. `iniFileName` empty: the default place.
int WebAdminProgramMain(int argc, char** argv, const std::string& iniFileName = {});

}  // namespace jvr::webadmin
