/*
 * Defines the YD-in service once, as a function-local static built on first call. It holds the
 * service's names and texts, its two folder settings with their labels, its debug setting and two
 * worker names, which must match the names YDInWorkers tests for.
 */
#include "exchange/ydin/YDInService.h"

#include "exchange/common/settings/TParamsStorage.h"

namespace jvr::ydin {

const shell::ServiceDefinition& YDInService() {
  static const shell::ServiceDefinition service{
      settings::ServiceKind::YDIn,
      "srvJVRYDInSrvc",
      "JVRYDInSrvc",
      "JVR YD In Srvc",
      "JVR YD In Srvc - Data import from Web to YD",
      22,
      "Utility \"JVR YD in Srvc\" finished...",
      true,
      {{"Folder import = ", "CFolderYDImport"}, {"Folder sharing = ", "FolderSharingYDIn"}},
      {{"TCheckerSharingFolder", {}}, {"TManagerPackageThread", {}}},
      "YD_IN_DEBUG",
  };
  return service;
}

}  // namespace jvr::ydin
