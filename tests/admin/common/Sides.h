#pragma once

#include "admin/common/AdminSide.h"
#include "admin/yd/YDAdminSide.h"

namespace jvr::admincommon::test {

// JVRYDAdmin's side, as the program passes it.
inline constexpr const AdminSide& kYdSide = ydadmin::kYdSide;

// The web side as JVRAdmin passes it: the pieces here take it without a change of their own.
inline constexpr AdminSide kWebSide{
    .defaultScheme = "JVR",
    .versionView = "V_JVR_VERSION_DB",
    .inService = settings::ServiceKind::WebIn,
    .outService = settings::ServiceKind::WebOut,
    .inServiceName = "srvJVRWebInSrvc",
    .outServiceName = "srvJVRWebOutSrvc",
    .servicesLogin = "jvr_web_exch",
    .setPasswordRoutine = "JVR_SERVICE_PASSWORDS.JVR_UTILS.SET_SERVICE_PASSWORD",
    .keyContainer = "JVR_WEB_",
    .keyContainerPerEmitent = true,
    .iniFileName = "JVRAdmin.ini",
    .defaultOraHome = 1,
    .adminLogin = "jvr_user",
};

}  // namespace jvr::admincommon::test
