#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jvr::db {

class Session;

// What a statement waited for when it gave up waiting for a lock (its lock timeout), as the
// server's context of the error tells it: a row of a relation, an advisory lock, or a lock of the
// statement; and the routine of the program's call that waited.
struct LockWaitTarget {
  std::string relation;  // the row lock's relation ("while updating tuple (0,1) in relation ...")
  std::string advisory;  // the advisory call ("pg_advisory_xact_lock(yd_change_lock_key())")
  std::string routine;   // the outermost routine of the context

  // "a row of jvr_emitent in jvr_exp_utils__set_last_update", "pg_advisory_xact_lock(k()) in f",
  // "a lock in f", "a lock".
  [[nodiscard]] std::string Describe() const;
};
[[nodiscard]] LockWaitTarget LockWaitTargetOf(std::string_view context);

// Whether a server error is a statement's own lock timeout (not a routine's refusal that uses the
// same SQLSTATE).
[[nodiscard]] bool IsLockTimeout(std::string_view sqlState, std::string_view primaryMessage);

// The sessions that hold a lock of the kind `target` waited for, as far as `session`'s login sees
// them (pg_locks, pg_stat_activity), each described (ServerSession::Describe); `waiterPid` (the
// session that waited) and `session` itself left out. Empty when the question failed.
[[nodiscard]] std::vector<std::string> LockHolders(Session& session, const LockWaitTarget& target,
                                                   std::int64_t waiterPid);

}  // namespace jvr::db
