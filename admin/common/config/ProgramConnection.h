#pragma once

#include <string>

namespace jvr::admincommon {

// The program's own connection (its ini file's [CONNECTION] values and its active schema): what the
// exchange-settings dialogs show as the services' connection and write into Connection.ini.
struct ProgramConnection {
  int oraHome = 0;
  std::string server;
  std::string schema;
  // The login Connection.ini names; empty: the services' fixed login.
  std::string defaultUser;
};

}  // namespace jvr::admincommon
