#pragma once

#include <string>

namespace jvr::ydadmin {

class TdmMain;

// The YD services on this computer, each as a bit: 1 the import (JVRYDInSrvc), 2 the export
// (JVRYDOutSrvc); 3 both, 0 none.
struct LocalServices {
  int Installed = 0;
  // Installed here and registered for this computer; 3 only when both are, else the import
  // before the export.
  int Registered = 0;
};

// A service is installed when the service manager knows its program; it is registered here when
// its computer parameter names this computer (an installed service with none gets this one, see
// TdmMain::GetYDInServicePC). Reads the parameters, so it runs only after the version check.
[[nodiscard]] LocalServices DetectLocalServices(const TdmMain& dm);

// Stores this computer's name as the computer of every installed service; answers the name.
std::string RegisterLocalServices(const TdmMain& dm, int installed);

}  // namespace jvr::ydadmin
