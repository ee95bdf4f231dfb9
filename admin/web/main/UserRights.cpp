/*
 * Maps the connected database user name to the parts of the main window it gets. RightsActions is
 * the fixed list of actions subject to rights. RightsOf starts from full rights and takes some
 * away for two names. The comparisons are exact, so the name must already be upper-cased.
 */
#include "admin/web/main/UserRights.h"

namespace jvr::webadmin {

const std::vector<std::string>& RightsActions() {
  static const std::vector<std::string> actions{"acEmitentSelect", "acHelp",          "acPOSes",    "acSchemesForWeb",
                                                "acSettings",      "acTermsForWeb",   "actManager", "acTrnTypeGroup",
                                                "acTrnTypes",      "acArchiveCoupons"};
  return actions;
}

UserRights RightsOf(const std::string& connectedUser) {
  UserRights rights;
  // Only an exact "JVR_USER" gets the connection file; both restricted names keep it false.
  rights.connectionFile = connectedUser == "JVR_USER";
  // JVR_OPERATOR keeps the full emitent list but loses both language menus.
  if (connectedUser == "JVR_OPERATOR") {
    rights.hiddenActions = {"acSettings", "acEmitentSelect", "acPOSes", "acTrnTypes", "acHelp", "actManager"};
    rights.programLanguages = false;
    rights.webLanguages = false;
  } else if (connectedUser == "WGE_SFEHXQN") {
    // The coupon archive is refused to the regional administrator as well: it spans every emitent.
    rights.hiddenActions = {"acSettings",     "acHelp",     "acSchemesForWeb", "acTermsForWeb",
                            "acTrnTypeGroup", "actManager", "acArchiveCoupons"};
    rights.webLanguages = false;
    rights.allEmitents = false;
  }
  return rights;
}

}  // namespace jvr::webadmin
