/*
 * Maps login outcomes to the texts the two login windows show, and recognises the regional
 * administrators' login by name. Both windows call these functions after a failed connect or a
 * manager check, so they report the same failure in the same words.
 */
#include "admin/web/login/LoginRules.h"

#include "admin/web/WebAdminTexts.h"
#include "platform/text/Utf8.h"

namespace jvr::webadmin {

// Blanks around the name are trimmed and ASCII letters lowered before the comparison, so a padded,
// upper-case spelling still matches.
bool IsManagerLogin(std::string_view user) { return text::AsciiLower(text::TrimBlanks(user)) == kManagerLogin; }

// Code 0 passes the message through unchanged, and 12545 and 12560 share one text. An unlisted
// code such as 1234 gives the bare connection error in the regional window and "<connection error>
// 1234" in the plain one.
std::string LoginFailureText(LoginWindowKind kind, int oraCode, std::string_view message) {
  switch (oraCode) {
    case 0:
      return std::string(message);
    case 942:
      return rstrUserNotRegister;
    case 1005:
      return rstrNotSetPass;
    case 1017:
      return rstrIncorrectPassUser;
    case 4043:
      return rstrPrivilage;
    case 12154:
      return rstrServerNotFound;
    case 12545:
    case 12560:
      return rstrNotConnectByLan;
    case 28000:
      return rstrUserBlocked;
    default:
      return kind == LoginWindowKind::Region ? vrstrConnectionError
                                             : vrstrConnectionError + " " + std::to_string(oraCode);
  }
}

std::string ManagerCheckText(ManagerCheck check) {
  switch (check) {
    case ManagerCheck::Accepted:
      return {};
    case ManagerCheck::Wrong:
      return vrstrWrongPassword;
    case ManagerCheck::Locked:
      return rstrUserBlocked;
  }
  // Reached only by a value outside the three enumerators. It is treated as a wrong password.
  return vrstrWrongPassword;
}

}  // namespace jvr::webadmin
