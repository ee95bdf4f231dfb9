#pragma once

#include "admin/common/AdminSide.h"
#include "admin/common/ConnectErrors.h"

namespace jvr::ydadmin {

// JVRYDAdmin's side: the YD database and the YD exchange services.
inline constexpr admincommon::AdminSide kYdSide{
    .defaultScheme = "KELMARIX5",
    .versionView = "V_JVR_YD_VERSION_DB",
    .inService = settings::ServiceKind::YDIn,
    .outService = settings::ServiceKind::YDOut,
    .inServiceName = "srvJVRYDInSrvc",
    .outServiceName = "srvJVRYDOutSrvc",
    // On the list of logins whose password this program may set.
    .servicesLogin = "jvr_yd_exch",
    .setPasswordRoutine = "JVR_SERVICE_PASSWORDS.JVR_EXPORT_OUT_PACK.SET_SERVICE_PASSWORD",
    // One container: the web side seals its packages for the YD import's public key.
    .keyContainer = "HYP_VT_SSTQJL",
    .keyContainerPerEmitent = false,
    .iniFileName = "JVRYDAdmin.ini",
    .defaultOraHome = 0,
    .adminLogin = "jvr_yd_user",
};

// The connection's failure texts from the program's vocabulary as it stands.
[[nodiscard]] admincommon::ConnectErrorTexts YDConnectErrorTexts();

}  // namespace jvr::ydadmin
