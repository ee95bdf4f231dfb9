/*
 * Defines the web-out service once: its names, journal texts, export folder setting, two workers
 * and debug switch.
 */
#include "exchange/webout/WebOutService.h"

#include "exchange/common/settings/TParamsStorage.h"

namespace jvr::webout {

const shell::ServiceDefinition& WebOutService() {
  // Built on the first call as a function-local static and returned by reference, so every caller
  // shares the one definition.
  static const shell::ServiceDefinition service{
      settings::ServiceKind::WebOut,
      "srvJVRWebOutSrvc",
      "JVRWebOutSrvc",
      "JVR Web Out Srvc",
      "JVR Web Out Srvc - Data export from Web to YD",
      23,
      "Utility \"JVR Web Out Srvc\" finished...",
      true,
      {{"Folder export = ", "FolderWebExport"}},
      {{"TManagerThread", {}}, {"TConfirmThread", {}}},
      "WEB_OUT_DEBUG",
      true,  // one exporter per database
  };
  return service;
}

}  // namespace jvr::webout
