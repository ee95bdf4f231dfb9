#pragma once

#include <functional>
#include <string_view>

#include "platform/db/Session.h"

namespace jvr::db {

// How a unit of work sees the data of others.
enum class Isolation {
  ReadCommitted,           // the server's default: each statement sees what was committed before it
  RepeatableRead,          // every statement sees one snapshot
  RepeatableReadReadOnly,  // one snapshot, and nothing may be written (an export reading lists)
};

// One unit of work on a session: begun when made, kept by Commit. A unit of work that goes away
// uncommitted (an exception, an early return) is rolled back; that rollback never throws: when
// it fails (the connection is gone, the first error tells why) the reason goes to `log`, or to the
// system log when none is given.
class UnitOfWork {
 public:
  using Log = std::function<void(std::string_view)>;

  explicit UnitOfWork(Session& session, Isolation isolation = Isolation::ReadCommitted, Log log = {});
  ~UnitOfWork();
  UnitOfWork(const UnitOfWork&) = delete;
  UnitOfWork& operator=(const UnitOfWork&) = delete;

  void Commit();
  // Rolls back now; a failure is thrown (the destructor's rollback only logs).
  void Rollback();

  [[nodiscard]] Session& session() const noexcept { return session_; }

 private:
  void EndQuietly() noexcept;

  Session& session_;
  Log log_;
  bool open_ = true;
};

// Runs `work` in the unit of work open on the session, which keeps or drops it with the rest;
// with none open, in one of its own: committed when `work` ends, rolled back when it throws.
void InUnitOfWork(Session& session, const std::function<void()>& work);

// Runs one routine in a unit of work of its own.
void CallInUnitOfWork(Session& session, std::string_view routine, const Params& params = {});

}  // namespace jvr::db
