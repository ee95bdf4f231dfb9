#pragma once

#include <string>
#include <vector>

#include "admin/common/main/StartArguments.h"

namespace jvr::ydadmin {

// What the first command-line argument asks for: "/scheme", "/register" and "/source" (the export's
// data source and client type may be changed).
struct StartArguments : admincommon::StartSwitches {
  bool Source = false;
};
[[nodiscard]] StartArguments ParseStartArguments(const std::vector<std::string>& args);

// The program: application title "JVR YD Admin", the data module over the settings file, then the
// schema chooser ("/scheme") or the connection and the main window. `iniFileName` empty: the
// default place.
int YDAdminProgramMain(int argc, char** argv, const std::string& iniFileName = {});

}  // namespace jvr::ydadmin
