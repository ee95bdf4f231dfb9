/*
 * Wraps the database routines that create managers, change their passwords, delete them and link
 * or unlink their emitents. Each call runs in a unit of work of its own, which commits only when
 * the body returns. A DbError from any of them becomes a ManagerRefused carrying text for the
 * user, which ManagerErrorText picks from the error's codes. Only creation trims the login.
 */
#include "admin/web/managers/ManagersCalls.h"

#include <QString>

#include "admin/web/WebAdminTexts.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin {

namespace {

// The SQLSTATE of a refused parameter value: the database's answer to an empty password.
constexpr const char* kInvalidParameter = "22023";

std::string Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

// Runs a call in a unit of work of its own; a database refusal comes out in the program's words.
template <class Body>
auto Refused(db::Session& session, const std::string& login, const std::string& prefix, Body&& body) {
  try {
    db::UnitOfWork work(session);
    auto result = body();
    work.Commit();
    return result;
  } catch (const db::DbError& e) {
    throw ManagerRefused(prefix + ManagerErrorText(e, login));
  }
}

}  // namespace

std::string ManagerErrorText(const db::DbError& error, const std::string& login) {
  // The checks run in this order. A unique violation names the login, with every %s replaced; for
  // example, creating "admin2" twice gives vrstrLoginExists with "admin2" in place of %s. A NOT
  // NULL error means an empty login, SQLSTATE 22023 means an empty password, and anything else
  // keeps the database's own message.
  if (error.oraCode() == db::ora::kUniqueViolation) {
    return QString::fromStdString(vrstrLoginExists).replace("%s", QString::fromStdString(login)).toStdString();
  }
  if (error.oraCode() == db::ora::kNotNull) return vrstrLoginIsEmpty;
  if (error.sqlState() == kInvalidParameter) return vrstrPasswordCannotBeEmpty;
  return error.what();
}

std::int64_t CreateManager(db::Session& session, const std::string& login, const std::string& password) {
  return Refused(session, login, {}, [&] {
    return session
        .Call("JVR_UTILS.CREATE_MANAGER", db::Params{{"P_MANAGER_NAME", Trimmed(login)}, {"P_PASSWORD", password}})
        .Out("P_NEW_MANAGER_ID")
        .AsInt();
  });
}

void UpdateManagerPassword(db::Session& session, std::int64_t managerId, const std::string& password) {
  (void)Refused(session, {}, vrstrChangePasswordError + ": ", [&] {
    (void)session.Call("JVR_UTILS.UPDATE_PASS_MANAGER",
                       db::Params{{"P_MANAGER_ID", managerId}, {"P_NEW_PASSWORD", password}});
    return 0;
  });
}

void DeleteManager(db::Session& session, std::int64_t managerId) {
  (void)Refused(session, {}, {}, [&] {
    (void)session.Call("JVR_UTILS.DELETE_MANAGER", db::Params{{"P_MANAGER_ID", managerId}});
    return 0;
  });
}

void AddEmitentsForManager(db::Session& session, std::int64_t managerId, const std::vector<std::int64_t>& emitents) {
  (void)Refused(session, {}, {}, [&] {
    // Commit is reached only after every link is added. A failure at any emitent stops the loop
    // and skips Commit, and an empty vector calls nothing.
    for (const std::int64_t emitent : emitents) {
      (void)session.Call("JVR_UTILS.ADD_EMITENT_FOR_MANAGER",
                         db::Params{{"P_MANAGER_ID", managerId}, {"P_EMITENT_ID", emitent}});
    }
    return 0;
  });
}

void DeleteEmitentForManager(db::Session& session, std::int64_t managerId, std::int64_t emitentId) {
  (void)Refused(session, {}, {}, [&] {
    (void)session.Call("JVR_UTILS.DEL_EMITENT_FOR_MANAGER",
                       db::Params{{"P_MANAGER_ID", managerId}, {"P_EMITENT_ID", emitentId}});
    return 0;
  });
}

}  // namespace jvr::webadmin
