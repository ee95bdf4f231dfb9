/*
 * Works out which of a side's two services are installed on this computer and registered for it,
 * by comparing this computer's upper-cased name with the computer each service's parameter names.
 * ServiceComputer both reads and, for an installed service with no computer stored, writes that
 * parameter, so DetectLocalServices can write parameters too. RegisterLocalServices writes this
 * computer's name for each service whose bit is set.
 */
#include "admin/common/main/LocalServices.h"

#include "ComUnits/forms/ServiceHelpers.h"
#include "admin/common/AdminSide.h"
#include "platform/text/Utf8.h"

namespace jvr::admincommon {

namespace {

bool Installed(std::string_view service) {
  // Installed means the service manager gives a program path that is not only blanks.
  return !text::TrimBlanks(comunits::GetServiceExePath(std::string(service))).empty();
}

std::string_view ServiceName(const AdminSide& side, SideService service) {
  return service == SideService::In ? side.inServiceName : side.outServiceName;
}

// The parameter naming the service's computer, as the service itself reads it.
std::string ComputerParam(const AdminSide& side, SideService service) {
  return std::string(
      settings::ProfileOf(service == SideService::In ? side.inService : side.outService).computerNameParam.name());
}

std::string ThisComputer() { return text::AsciiUpper(comunits::GetLocalComputerName()); }

}  // namespace

std::string ServiceComputer(const AdminSide& side, SideService service, const SideParams& params) {
  const std::string param = ComputerParam(side, service);
  std::string value = params.get(param);
  // A stored name is answered as it is, neither trimmed nor upper-cased.
  if (!text::TrimBlanks(value).empty()) return value;
  // A service not installed here keeps its empty parameter; nothing is written.
  if (!Installed(ServiceName(side, service))) return value;
  value = ThisComputer();
  params.set(param, value);
  return value;
}

LocalServices DetectLocalServices(const AdminSide& side, const SideParams& params) {
  const std::string here = ThisComputer();
  const bool inInstalled = Installed(side.inServiceName);
  const bool outInstalled = Installed(side.outServiceName);
  // Both sides of the comparison are upper-case, so a stored "host1" matches this computer
  // "HOST1".
  const bool inHere = inInstalled && text::AsciiUpper(ServiceComputer(side, SideService::In, params)) == here;
  const bool outHere = outInstalled && text::AsciiUpper(ServiceComputer(side, SideService::Out, params)) == here;
  LocalServices services;
  // Bit 1 the import, bit 2 the export: only the export installed gives 0 | 2 = 2.
  services.Installed = (inInstalled ? 1 : 0) | (outInstalled ? 2 : 0);
  // Both here gives 3, only the import 1, only the export 2; Registered stays 0 when neither is.
  if (inHere && outHere) {
    services.Registered = 3;
  } else if (inHere) {
    services.Registered = 1;
  } else if (outHere) {
    services.Registered = 2;
  }
  return services;
}

std::string RegisterLocalServices(const AdminSide& side, int installed, const SideParams& params) {
  const std::string here = ThisComputer();
  // Only services whose bit is set in `installed` are written, the export's parameter first.
  if (installed & 2) params.set(ComputerParam(side, SideService::Out), here);
  if (installed & 1) params.set(ComputerParam(side, SideService::In), here);
  return here;
}

}  // namespace jvr::admincommon
