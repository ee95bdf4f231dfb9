/*
 * Finds out which of the two YD services are installed on this computer and which are registered
 * to it, and stores this computer as their host. Computer names are upper-cased on both sides, so
 * the comparison ignores case.
 */
#include "admin/yd/main/LocalServices.h"

#include "ComUnits/forms/ServiceHelpers.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/config/TfmConfig.h"
#include "platform/text/Utf8.h"

namespace jvr::ydadmin {

namespace {

// A blank or empty program path counts as not installed.
bool Installed(const char* service) { return !text::TrimBlanks(comunits::GetServiceExePath(service)).empty(); }

}  // namespace

LocalServices DetectLocalServices(const TdmMain& dm) {
  const std::string here = text::AsciiUpper(comunits::GetLocalComputerName());
  const bool inInstalled = Installed(kYdInService);
  const bool outInstalled = Installed(kYdOutService);
  // A service that is not installed is never registered here, whatever its parameter says.
  const bool inHere = inInstalled && text::AsciiUpper(dm.GetYDInServicePC()) == here;
  const bool outHere = outInstalled && text::AsciiUpper(dm.GetYDOutServicePC()) == here;
  LocalServices services;
  services.Installed = (inInstalled ? 1 : 0) | (outInstalled ? 2 : 0);
  // Example: with only the export registered here, Registered is 2; when neither is, it stays 0.
  if (inHere && outHere) {
    services.Registered = 3;
  } else if (inHere) {
    services.Registered = 1;
  } else if (outHere) {
    services.Registered = 2;
  }
  return services;
}

std::string RegisterLocalServices(const TdmMain& dm, int installed) {
  const std::string here = text::AsciiUpper(comunits::GetLocalComputerName());
  // Only the services whose bit is set in `installed` are written; e.g. 1 touches the import
  // parameter alone.
  if (installed & 2) dm.SetParam("PC_SRV_NAME_YD_OUT", here);
  if (installed & 1) dm.SetParam("PC_SRV_NAME_YD_IN", here);
  return here;
}

}  // namespace jvr::ydadmin
