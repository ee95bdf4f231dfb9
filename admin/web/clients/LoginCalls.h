#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// The data module's password operations that the login dialogs use.
struct LoginPasswords {
  // The message for a password that breaks the portal's rules; empty when it is acceptable.
  std::function<std::string(const std::string& password)> check;
  // Sets a login's password (temporary or not) in a unit of work of its own.
  std::function<void(std::int64_t loginId, const std::string& password, bool temporary)> update;
};

// The password operations of the program's data module (its CheckPasswordSecurity and
// UpdateLoginPassword), for the dialogs.
template <class DataModule>
[[nodiscard]] LoginPasswords PasswordsOf(DataModule& dataModule) {
  return LoginPasswords{
      [&dataModule](const std::string& password) { return dataModule.CheckPasswordSecurity(password); },
      [&dataModule](std::int64_t loginId, const std::string& password, bool temporary) {
        dataModule.UpdateLoginPassword(static_cast<int>(loginId), password, temporary);
      }};
}

// A login the database refused for a reason the dialogs tell in the program's words (the login
// text in use, a second client login); what() is that text.
class LoginRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether a login other than `loginId` (0 for a new one) uses the login text.
[[nodiscard]] bool LoginInUse(db::Session& session, std::int64_t loginId, const std::string& login);
// Whether the client has a client login (one without a card holder).
[[nodiscard]] bool ClientLoginExists(db::Session& session, std::int64_t clientId);

// The login edit's values. `access` 0-2 (kept 0 for a client login).
struct LoginChange {
  std::int64_t id = 0;
  std::string login;
  bool active = true;
  bool journaling = true;
  int access = 0;
  std::string email;
};
// Stores the login. A login text that another login took meanwhile (the logins' unique key) is
// refused with "Такой логин уже задействован в системе."; other failures are thrown as they are.
void UpdateWebLogin(db::Session& session, const LoginChange& change);

// A new login: a client login without `holderId`, else the login of that card holder.
struct NewLogin {
  std::int64_t clientId = 0;
  std::optional<std::int64_t> holderId;
  std::string login;
  std::string password;
  bool active = true;
  bool journaling = true;
  int access = 0;
  std::string email;
};
// Creates the login and answers its id. A login text in use or a second client login that the
// checks before did not see (another administrator was quicker) is refused with the dialog's text
// for it; other failures are thrown as they are.
std::int64_t CreateWebLogin(db::Session& session, const NewLogin& login);

// Lifts the block of a login and resets its count of wrong passwords, in a unit of work.
void UnlockWebLogin(db::Session& session, std::int64_t loginId);

}  // namespace jvr::webadmin
