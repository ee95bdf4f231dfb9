/*
 * Wraps the JVR_UTILS stored procedures that check, create, update and unlock web logins. The two
 * check functions read a procedure result and treat exactly "1" as yes. The three writes each open
 * a db::UnitOfWork on the session and commit after the call. The update and the create roll back
 * on a unique-key violation and turn it into LoginRefused only when a recheck names the clash;
 * every other error is rethrown unchanged.
 */
#include "admin/web/clients/LoginCalls.h"

#include "admin/web/WebAdminTexts.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webadmin {

namespace {

// The procedures take booleans as integers: true becomes 1, false 0.
std::int64_t Flag(bool on) { return on ? 1 : 0; }

// Only a unique-key violation is translated; every other database error keeps propagating as it
// is.
bool IsUniqueViolation(const db::DbError& e) { return e.oraCode() == db::ora::kUniqueViolation; }

}  // namespace

bool LoginInUse(db::Session& session, std::int64_t loginId, const std::string& login) {
  // Any result other than the string "1" (for example "0" or empty) counts as not in use. Passing
  // the login's own id keeps the login from matching itself.
  return session.Call("JVR_UTILS.DUP_LOGIN", db::Params{{"P_LOGIN_ID", loginId}, {"P_LOGIN", login}})
             .Result()
             .AsString() == "1";
}

bool ClientLoginExists(db::Session& session, std::int64_t clientId) {
  return session.Call("JVR_UTILS.CLIENT_LOGIN_EXISTS", db::Params{{"P_CLIENT_ID", clientId}}).Result().AsString() ==
         "1";
}

void UpdateWebLogin(db::Session& session, const LoginChange& change) {
  db::UnitOfWork work(session);
  try {
    (void)session.Call("JVR_UTILS.UPDATE_LOGIN", db::Params{{"pID", change.id},
                                                            {"pLogin", change.login},
                                                            {"pIsActive", Flag(change.active)},
                                                            {"pIsJournalising", Flag(change.journaling)},
                                                            {"pStateHolder", std::int64_t{change.access}},
                                                            {"pEmail", change.email}});
    work.Commit();
  } catch (const db::DbError& e) {
    if (!IsUniqueViolation(e)) throw;
    // Rolled back before the recheck, so LoginInUse runs outside the failed unit of work.
    work.Rollback();
    if (LoginInUse(session, change.id, change.login)) throw LoginRefused(rstrLoginExistsInSystem);
    // No other login holds this text, so the violation came from some other key and the original
    // error goes on.
    throw;
  }
}

std::int64_t CreateWebLogin(db::Session& session, const NewLogin& login) {
  db::UnitOfWork work(session);
  try {
    const db::CallResult answer = session.Call(
        "JVR_UTILS.CREATELOGIN",
        db::Params{{"P_LOGIN_ID", std::int64_t{0}},
                   {"P_CLIENT_ID", login.clientId},
                   {"P_CARD_HOLDER_ID", login.holderId ? db::Value(*login.holderId) : db::Value(db::Null{})},
                   {"P_LOGIN", login.login},
                   {"P_PASSWORD", login.password},
                   {"P_IS_ACTIVE", Flag(login.active)},
                   {"P_IS_JOURNALISING", Flag(login.journaling)},
                   {"P_STATE_HOLDER", std::int64_t{login.access}},
                   {"P_EMAIL", login.holderId ? login.email : std::string()},
                   {"P_IS_TEMP_PASSWORD", std::int64_t{0}}});
    // The new id is read from the out parameter before the commit.
    const std::int64_t id = answer.Out("P_LOGIN_ID").AsInt();
    work.Commit();
    return id;
  } catch (const db::DbError& e) {
    if (!IsUniqueViolation(e)) throw;
    work.Rollback();
    // Which rule the unique key stood for, asked again now that the other login is committed.
    if (LoginInUse(session, 0, login.login)) throw LoginRefused(rstrLoginExistsInSystem);
    // The second-client-login reason applies only to a login without a holder; a holder login is
    // refused only for its text.
    if (!login.holderId && ClientLoginExists(session, login.clientId)) throw LoginRefused(rstrClientLoginExists);
    throw;
  }
}

void UnlockWebLogin(db::Session& session, std::int64_t loginId) {
  // Unlike the other writes, a failure here is not translated and leaves before Commit.
  db::UnitOfWork work(session);
  (void)session.Call("JVR_UTILS.UNLOCK_LOGIN", db::Params{{"P_LOGIN_ID", loginId}});
  work.Commit();
}

}  // namespace jvr::webadmin
