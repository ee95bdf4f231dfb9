#pragma once

#include <string>
#include <vector>

namespace jvr::webadmin {

// What the main window offers the database user it is connected as. The database refuses the same
// logins what the window hides (db/web/095_web_logins.sql, and for the routines and views of the
// other windows db/web/190_webadmin_windows_logins.sql); the window only keeps the user from trying.
struct UserRights {
  // Object names of the actions hidden and disabled.
  std::vector<std::string> hiddenActions;
  bool programLanguages = true;  // the menu of the program's languages
  bool webLanguages = true;      // the menu of the portal's languages
  // The emitent list holds every emitent; false: only the proven manager's.
  bool allEmitents = true;
  // The exchange settings write the services' Connection.ini, which sets the services' database
  // password: the administration login's alone (the database refuses the others).
  bool connectionFile = false;
};

// The actions that every user is given first, before the user's own rights take some away.
[[nodiscard]] const std::vector<std::string>& RightsActions();

// The rights of the upper-cased user name of the connection: "JVR_OPERATOR" and "WGE_SFEHXQN"
// lose parts of the window; every other user keeps all of it, but only "JVR_USER" writes the
// services' Connection.ini.
[[nodiscard]] UserRights RightsOf(const std::string& connectedUser);

}  // namespace jvr::webadmin
