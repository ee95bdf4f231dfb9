#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "exchange/common/log/Log.h"
#include "platform/db/Session.h"

namespace jvr::maildaemon {

// The sessions of the mail thread and of the mail gateways' result callbacks. A thread takes a
// session, runs its statements and gives it back; each session serves one thread at a time.
//
// A reused session is pinged ("select 1 from dual") and connected again when its connection was
// lost. A session that failed is marked broken and dropped at the next acquisition. A new session
// is used only when its schema exists. At most `limit` sessions exist; an acquisition waits a
// bounded time for one to come back. Messages go to the log callback (the journal).
class OraSessionPool {
 public:
  OraSessionPool(db::ConnectParams params, std::size_t limit, log::LogCallback log,
                 std::chrono::milliseconds busyWait = std::chrono::seconds(10));
  ~OraSessionPool();
  OraSessionPool(const OraSessionPool&) = delete;
  OraSessionPool& operator=(const OraSessionPool&) = delete;

  // A connected session, now busy; nullptr when none could be had (the reason is logged).
  [[nodiscard]] db::Session* AcquireOraSession();
  // Gives the session back (rolled back first when a unit of work is still open); nothing for
  // nullptr or a session that is not busy.
  void ReleaseOraSession(db::Session* session) noexcept;
  // Cancels the statements that busy sessions run now (the stop uses it, so no callback waits on
  // the database for long).
  void CancelBusy() noexcept;

  [[nodiscard]] std::size_t FreeCount() const;
  [[nodiscard]] std::size_t BusyCount() const;

 private:
  struct Entry {
    std::unique_ptr<db::Session> session;
    bool broken = false;
  };

  db::ConnectParams params_;
  std::size_t limit_;
  log::LogCallback log_;
  std::chrono::milliseconds busyWait_;
  mutable std::mutex mutex_;  // both lists; held for a whole acquisition, so acquisitions are serialised
  std::condition_variable released_;
  std::vector<Entry> free_;
  std::vector<Entry> busy_;

  void DropBroken();
  bool Reconnect(db::Session& session);
  std::unique_ptr<db::Session> Connect();
  void Log(const std::string& message) const noexcept { log::LogMessage(log_, message); }
};

// A session of the pool for one scope: acquired when made, given back when it goes.
class PooledSession {
 public:
  explicit PooledSession(OraSessionPool& pool) : pool_(pool), session_(pool.AcquireOraSession()) {}
  ~PooledSession() { pool_.ReleaseOraSession(session_); }
  PooledSession(const PooledSession&) = delete;
  PooledSession& operator=(const PooledSession&) = delete;

  [[nodiscard]] db::Session* get() const noexcept { return session_; }
  [[nodiscard]] db::Session* operator->() const noexcept { return session_; }
  explicit operator bool() const noexcept { return session_ != nullptr; }

 private:
  OraSessionPool& pool_;
  db::Session* session_;
};

}  // namespace jvr::maildaemon
