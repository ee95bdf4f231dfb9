/*
 * Builds the YD-out export service's definition once, as a function-local static on the first
 * call. Every caller then gets the same object.
 */
#include "exchange/ydout/YDOutService.h"

#include "exchange/common/settings/TParamsStorage.h"

namespace jvr::ydout {

const shell::ServiceDefinition& YDOutService() {
  static const shell::ServiceDefinition service{
      settings::ServiceKind::YDOut,
      "srvJVRYDOutSrvc",
      "JVRYDOutSrvc",
      "JVR YD Out Srvc",
      "JVR YD Out Srvc - Data export from YD to Web",
      29,
      "Utility \"JVR YD Out Srvc\" finished...",
      false,
      {{"Folder export = ", "FolderExport"}, {"Folder sharing = ", "FolderSharing"}},
      {{"TManagerThread", {}}},
      "JVR_YD_OUT_DEBUG",
      true,  // one exporter per database
  };
  // The returned reference stays valid for the rest of the program.
  return service;
}

}  // namespace jvr::ydout
