#pragma once

#include <functional>
#include <string>

namespace jvr::admincommon {

struct AdminSide;

// How a program reads and writes the named parameters of its side's database (JVRYDAdmin: the
// exchange parameters; JVRAdmin: the configuration parameters). A write outside a unit of work
// commits by itself.
struct SideParams {
  std::function<std::string(const std::string& name)> get;
  std::function<void(const std::string& name, const std::string& value)> set;
  // Whether a secret parameter (a mail password) holds a value: the programs write secrets and ask
  // this, and never read one.
  std::function<bool(const std::string& name)> isSet;
};

// Which of the side's two services is meant.
enum class SideService { In, Out };

// The computer the service is registered for (its PC_SRV_NAME_... parameter). When none is and the
// service is installed here, this computer's name (upper case) is stored and answered.
[[nodiscard]] std::string ServiceComputer(const AdminSide& side, SideService service, const SideParams& params);

// The side's services on this computer, each as a bit: 1 the import service, 2 the export service;
// 3 both, 0 none.
struct LocalServices {
  int Installed = 0;
  // Installed here and registered for this computer; 3 only when both are, else the import
  // before the export.
  int Registered = 0;
};

// A service is installed when the service manager knows its program; it is registered here when
// its computer (ServiceComputer, which registers an installed service that has none) is this
// computer. Reads the parameters, so it runs only after the version check.
[[nodiscard]] LocalServices DetectLocalServices(const AdminSide& side, const SideParams& params);

// Stores this computer's name as the computer of every installed service (the export's first);
// answers the name.
std::string RegisterLocalServices(const AdminSide& side, int installed, const SideParams& params);

}  // namespace jvr::admincommon
