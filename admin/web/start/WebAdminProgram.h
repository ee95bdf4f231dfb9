#pragma once

#include <string>

namespace jvr::webadmin {

// The program: application title "JVR Web Admin", the command line's "/scheme" and "/register"
// (admincommon::ParseStartSwitches), the data module over the settings file and the language it
// names, then the schema chooser ("/scheme", no connection) or the login (ConnectToDB) and, once
// connected, the main window. A login given up ends the program with 0 and no main window.
// `iniFileName` empty: the default place.
int WebAdminProgramMain(int argc, char** argv, const std::string& iniFileName = {});

}  // namespace jvr::webadmin
