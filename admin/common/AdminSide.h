#pragma once

#include <string_view>

#include "exchange/common/settings/ServiceProfile.h"

namespace jvr::admincommon {

// The fixed names that tell one administration program's side from the other's. Each program holds
// one constant of it (JVRYDAdmin the YD side's, JVRAdmin the web side's) and hands it to the pieces
// of this library; nothing here names a side itself.
struct AdminSide {
  // The schema made active when the program's ini file names none ("KELMARIX5", "JVR").
  std::string_view defaultScheme;
  // The view whose column VERSION holds the database version ("V_JVR_YD_VERSION_DB",
  // "V_JVR_VERSION_DB").
  std::string_view versionView;
  // The side's two exchange services: the one that imports packages from the other side (service
  // mode 1) and the one that exports to it (mode 2). Their Connection.ini section and the
  // parameters naming their computers come from the services' own settings profiles.
  settings::ServiceKind inService;
  settings::ServiceKind outService;
  // The same services as the service manager names them ("srvJVRYDInSrvc", "srvJVRWebInSrvc").
  std::string_view inServiceName;
  std::string_view outServiceName;
  // The database login of the services when the program's ini file names no default user.
  std::string_view servicesLogin;
  // The definer routine that sets the password of a services' login from a SCRAM verifier
  // (arguments P_LOGIN, P_VERIFIER), named with the schema of its role (jvr_service_passwords),
  // which no schema owner can write.
  std::string_view setPasswordRoutine;
  // The machine key container of the side's import key: the name itself, or the prefix of one
  // container per emitent followed by the emitent's web id.
  std::string_view keyContainer;
  bool keyContainerPerEmitent = false;
  // The program's ini file in the user's configuration folder ("JVRYDAdmin.ini", "JVRAdmin.ini").
  std::string_view iniFileName;
  // The Oracle home of the connection while the ini file names none (0, 1).
  int defaultOraHome = 0;
  // The side's administration login, which the login dialog proposes while the ini file names none
  // ("jvr_yd_user", "jvr_user"): each database has its own, and none signs in to the other.
  std::string_view adminLogin;
};

}  // namespace jvr::admincommon
