#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "admin/web/DmMain.h"

namespace jvr::webadmin {

// The regional administrators' database login tried at the plain login window.
class EManagerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The regional administrators' database login.
inline constexpr std::string_view kManagerLogin = "wge_sfehxqn";

// Whether a user name is the regional administrators' login (blanks around it and letter case do
// not count).
[[nodiscard]] bool IsManagerLogin(std::string_view user);

// Who shows a failed connection: the regional window in its status bar, the plain one in a box.
enum class LoginWindowKind { Region, Normal };

// The text of a failed connection by its Oracle number; an unknown number gives the connection
// error (the plain window adds the number). A refusal of the program itself (number 0: the schema's
// owner, a database of another version) is shown in its own words.
[[nodiscard]] std::string LoginFailureText(LoginWindowKind kind, int oraCode, std::string_view message);

// The message for a refused manager password; empty when it was accepted.
[[nodiscard]] std::string ManagerCheckText(ManagerCheck check);

}  // namespace jvr::webadmin
