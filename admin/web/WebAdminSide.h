#pragma once

#include "admin/common/AdminSide.h"
#include "admin/common/ConnectErrors.h"

namespace jvr::webadmin {

// JVRAdmin's side: the web database and the web exchange services.
inline constexpr admincommon::AdminSide kWebSide{
    .defaultScheme = "JVR",
    .versionView = "V_JVR_VERSION_DB",
    .inService = settings::ServiceKind::WebIn,
    .outService = settings::ServiceKind::WebOut,
    .inServiceName = "srvJVRWebInSrvc",
    .outServiceName = "srvJVRWebOutSrvc",
    // On the list of logins whose password this program may set.
    .servicesLogin = "jvr_web_exch",
    .setPasswordRoutine = "JVR_SERVICE_PASSWORDS.JVR_UTILS.SET_SERVICE_PASSWORD",
    // One container per emitent: each emitent's packages are sealed for its own key.
    .keyContainer = "JVR_WEB_",
    .keyContainerPerEmitent = true,
    .iniFileName = "JVRAdmin.ini",
    .defaultOraHome = 1,
    .adminLogin = "jvr_user",
};

// The connection's failure texts from the program's vocabulary as it stands.
[[nodiscard]] admincommon::ConnectErrorTexts WebConnectErrorTexts();

}  // namespace jvr::webadmin
