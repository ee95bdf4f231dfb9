#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/db/ConnectParams.h"
#include "platform/db/ServerSession.h"

namespace jvr::db {

class Session;

// What a statement waited for while it waited for a lock, and the sessions it waited for then.
struct LockWait {
  std::string what;                    // "a row of t", "table t", "advisory lock 4711", "a lock"
  std::vector<ServerSession> holders;  // as the watched session's login sees them

  // "waiting for <what>[ in <routine>]; held by <holder>[; <holder>]", or "...; its holder is not
  // in view" when the server named none.
  [[nodiscard]] std::string Describe(std::string_view routine) const;
};

// Watches the statements of one session from a session of its own while they run, and keeps what
// the last one it saw waiting for a lock waited for, with the sessions that stood in its way. Once a
// wait gave up (the lock bound ran out) the server no longer tells whom it waited for: a session
// queued behind it may hold the lock by then. So the watch looks while the statement still waits:
// every `interval` once a statement has run for an interval, through the server's own record of
// the waiting process's locks (pg_locks, pg_blocking_pids), not through any text of the server's.
// It signs in as the watched session's login, which sees that session's waits in full; it connects
// when a statement first runs that long, and waits for nothing itself.
class LockWatch {
 public:
  // `pid` and `statement` are the watched session's server process (0 when not connected) and its
  // statement mark: odd while a statement runs, counted on by one at each start and end.
  LockWatch(ConnectParams params, std::chrono::milliseconds interval, const std::atomic<std::int64_t>& pid,
            const std::atomic<std::uint64_t>& statement);
  ~LockWatch();
  LockWatch(const LockWatch&) = delete;
  LockWatch& operator=(const LockWatch&) = delete;

  // What the statement of mark `statement` was last seen waiting for; none when it was not seen
  // waiting.
  [[nodiscard]] std::optional<LockWait> WaitOf(std::uint64_t statement) const;

  // How often a session whose statements wait for a lock at most `lockTimeoutMs` is looked at: four
  // times within the bound, at most once a second.
  [[nodiscard]] static std::chrono::milliseconds IntervalFor(int lockTimeoutMs) noexcept;

 private:
  ConnectParams params_;
  std::chrono::milliseconds interval_;
  const std::atomic<std::int64_t>& pid_;
  const std::atomic<std::uint64_t>& statement_;
  std::unique_ptr<Session> watcher_;  // used by the watch's thread alone

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::uint64_t seenStatement_ = 0;
  std::optional<LockWait> seenWait_;
  std::thread thread_;

  void Run();
  // What process `pid` waits for now; none when it waits for no lock or the question failed.
  std::optional<LockWait> Look(std::int64_t pid);
};

}  // namespace jvr::db
