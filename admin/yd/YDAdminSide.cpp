/*
 * Collects the texts the shared admin code shows when a connection fails. The session error texts
 * are the same ones SessionErrorText uses, and the owner-refusal and version-mismatch texts are
 * added to them.
 */
#include "admin/yd/YDAdminSide.h"

#include "admin/yd/YDAdminTexts.h"

namespace jvr::ydadmin {

admincommon::ConnectErrorTexts YDConnectErrorTexts() {
  return {.userNotRegistered = rstrUserNotRegistred,
          .passwordNotEntered = rstrPasswordNotEntered,
          .badLogin = rstrPAsswordNotConfirm,
          .noPrivileges = vrstrNoPriveledgesEx,
          .serverNotFound = rstrServerNotFound,
          .noConnect = rstrNoConnect,
          .userBlocked = rstrBlockedUser,
          .ownerRefused = vrstrCannotConnectByOwner,
          .versionMismatch = vrstrCheckVersion};
}

}  // namespace jvr::ydadmin
