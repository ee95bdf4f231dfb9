/*
 * Ties a session's transaction to a scope: the constructor starts it and sets the isolation,
 * Commit or Rollback ends it, and EndQuietly rolls back whatever is still open when the object
 * goes away. open_ marks whether this object still owns the transaction, so it is ended at most
 * once. InUnitOfWork and CallInUnitOfWork build on this.
 */
#include "platform/db/UnitOfWork.h"

#include <syslog.h>

#include <string>

namespace jvr::db {
namespace {

// Read committed gives nullptr, since the server's default needs no statement.
const char* IsolationStatement(Isolation isolation) noexcept {
  switch (isolation) {
    case Isolation::RepeatableRead:
      return "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ";
    case Isolation::RepeatableReadReadOnly:
      return "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY";
    case Isolation::ReadCommitted:
      break;
  }
  return nullptr;
}

}  // namespace

UnitOfWork::UnitOfWork(Session& session, Isolation isolation, Log log) : session_(session), log_(std::move(log)) {
  session_.StartTransaction();
  if (const char* statement = IsolationStatement(isolation)) {
    try {
      session_.Execute(statement);
    } catch (...) {
      EndQuietly();  // a constructor that throws is not followed by the destructor
      throw;
    }
  }
}

UnitOfWork::~UnitOfWork() { EndQuietly(); }

void UnitOfWork::EndQuietly() noexcept {
  // After Commit, Rollback or an earlier EndQuietly there is nothing left to end.
  if (!open_) return;
  open_ = false;
  try {
    // A lost connection, or a transaction the session no longer holds, is not rolled back again.
    if (session_.Connected() && session_.InTransaction()) session_.Rollback();
  } catch (const std::exception& e) {
    try {
      const std::string line = std::string("The unit of work could not be rolled back: ") + e.what();
      if (log_) {
        log_(line);
      } else {
        ::syslog(LOG_WARNING, "%s", line.c_str());
      }
    } catch (...) {
    }
  }
}

void UnitOfWork::Commit() {
  open_ = false;  // a failed COMMIT has ended the unit of work too
  session_.Commit();
}

void UnitOfWork::Rollback() {
  open_ = false;
  if (session_.InTransaction()) session_.Rollback();
}

void InUnitOfWork(Session& session, const std::function<void()>& work) {
  // Inside an open unit of work, `work` runs bare: a throw goes up and the outer unit decides.
  if (session.InTransaction()) {
    work();
    return;
  }
  UnitOfWork unit(session);
  work();
  unit.Commit();
}

void CallInUnitOfWork(Session& session, std::string_view routine, const Params& params) {
  UnitOfWork work(session);
  (void)session.Call(routine, params);
  work.Commit();
}

}  // namespace jvr::db
