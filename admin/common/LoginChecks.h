#pragma once

#include <functional>
#include <string>

#include "platform/db/ConnectParams.h"

namespace jvr::comunits {
class LoginDialog;
}  // namespace jvr::comunits

namespace jvr::admincommon {

// Hooks a program's login window to its connection. Before each try the user name is trimmed of
// blanks, and a login named like the active schema is refused with the program's warning (both read
// at that moment, so the strings must outlive the window). Each try runs connect; its refusals
// (ConnectRefused, VersionMismatch) reach the window as database errors, shown to the user as those
// are.
void HookAdminLogin(comunits::LoginDialog& dialog, const std::string& activeScheme, const std::string& ownerWarning,
                    std::function<void(const db::ConnectParams&)> connect);

}  // namespace jvr::admincommon
