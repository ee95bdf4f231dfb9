/*
 * Pairs each kind of connection failure with its text variable. The values are taken when this is
 * called, so a call made after a language change gives that language's texts.
 */
#include "admin/web/WebAdminSide.h"

#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

admincommon::ConnectErrorTexts WebConnectErrorTexts() {
  return {.userNotRegistered = rstrUserNotRegister,
          .passwordNotEntered = rstrNotSetPass,
          .badLogin = rstrIncorrectPassUser,
          .noPrivileges = vrstrNoPriveledgesEx,
          .serverNotFound = rstrServerNotFound,
          .noConnect = rstrNotConnectByLan,
          .userBlocked = rstrUserBlocked,
          .ownerRefused = vrstrCannotConnectByOwner,
          .versionMismatch = vrstrCheckVersion};
}

}  // namespace jvr::webadmin
