/*
 * Builds the WebIn service's definition once, in a function-local static, so every caller gets the
 * same object. Its worker slots name three threads. TExchangeChecker's slot carries a test that
 * needs both the Pop3Enable and CheckEmailThreadSeparate flags.
 */
#include "exchange/webin/WebInService.h"

#include "exchange/common/settings/TParamsStorage.h"

namespace jvr::webin {

const shell::ServiceDefinition& WebInService() {
  static const shell::ServiceDefinition service{
      settings::ServiceKind::WebIn,
      "srvJVRWebInSrvc",
      "JVRWebInSrvc",
      "JVR Web In Srvc",
      "JVR Web In Srvc - Data import from YD to Web",
      23,
      "Utility \"JVR Web In Srvc\" finished...",
      true,
      {{"Folder import = ", "FolderWebImport"}, {"Folder sharing = ", "FolderSharing"}},
      {{"TCheckerSharingFolder", {}},
       {"TExchangeChecker",
        [](const settings::TParamsStorage& p) { return p.Flag("Pop3Enable") && p.Flag("CheckEmailThreadSeparate"); }},
       {"TManagerPackageThread", {}}},
      "WEB_IN_DEBUG",
  };
  return service;
}

}  // namespace jvr::webin
