#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace jvr::db {
class DbError;
class Session;
}  // namespace jvr::db

namespace jvr::webadmin {

// A refusal of the database told in the program's words (what() is the text to show).
class ManagerRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a manager call's failure: a taken login "Логин %s уже существует" with `login` as
// typed, an empty one "Логин не может быть пустым", an empty password the password rule's text;
// any other failure (a refusal of rights among them) its own message.
[[nodiscard]] std::string ManagerErrorText(const db::DbError& error, const std::string& login);

// Each call is one unit of work: committed, or rolled back and thrown (as ManagerRefused with
// ManagerErrorText where the database refused).

// A new manager of the login (trimmed; the session escapes it) and password; his id.
std::int64_t CreateManager(db::Session& session, const std::string& login, const std::string& password);
// A refusal is "Ошибка при изменении пароля: " and its reason.
void UpdateManagerPassword(db::Session& session, std::int64_t managerId, const std::string& password);
// The manager goes with his assignments.
void DeleteManager(db::Session& session, std::int64_t managerId);
// Assigns every emitent of the list, all or none.
void AddEmitentsForManager(db::Session& session, std::int64_t managerId, const std::vector<std::int64_t>& emitents);
void DeleteEmitentForManager(db::Session& session, std::int64_t managerId, std::int64_t emitentId);

}  // namespace jvr::webadmin
