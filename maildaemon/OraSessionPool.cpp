/*
 * Keeps a bounded set of database sessions, each owned by an Entry in either free_ or busy_, with
 * both vectors guarded by one mutex. AcquireOraSession moves a free entry to busy_ after pinging
 * it and reconnecting when needed. Otherwise it opens a new session through Connect while busy_ is
 * below limit_, and waits on released_ when neither is possible. ReleaseOraSession rolls back any
 * open unit of work, moves the entry back to free_ and wakes one waiter. The Session objects stay
 * in place while their unique_ptr owners move between the vectors, so the raw pointers handed out
 * remain valid until the entry is dropped.
 */
#include "maildaemon/OraSessionPool.h"

#include <algorithm>
#include <thread>

namespace jvr::maildaemon {

// A limit of 0 is raised to 1; with 0, every acquisition would wait out busyWait_ and then fail.
OraSessionPool::OraSessionPool(db::ConnectParams params, std::size_t limit, log::LogCallback log,
                               std::chrono::milliseconds busyWait)
    : params_(std::move(params)), limit_(std::max<std::size_t>(limit, 1)), log_(std::move(log)), busyWait_(busyWait) {}

OraSessionPool::~OraSessionPool() = default;

void OraSessionPool::DropBroken() {
  std::erase_if(free_, [](const Entry& e) { return e.broken; });  // a session disconnects when it goes
}

// Exceptions from Connect pass to the caller, which is how AcquireOraSession learns that the
// reconnect failed; when it returns, the result is true.
bool OraSessionPool::Reconnect(db::Session& session) {
  Log("Database Error. Get Database. Oracle connection lost. Trying to reconnect.");
  session.Disconnect();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Log("Connecting to Oracle ... ");
  session.Connect();
  Log("Operation successfull.");
  return true;
}

// Returns nullptr, with a log line, for an invalid schema name or a schema missing from
// pg_namespace; failures of the connection itself throw to the caller.
std::unique_ptr<db::Session> OraSessionPool::Connect() {
  db::ConnectParams params = params_;
  if (!params.schema.empty()) {
    try {
      db::ValidateSchemaName(params.schema);
    } catch (const std::exception& e) {
      Log(std::string("Database Error. Get Database. Set Current Schema Failed. Message=") + e.what());
      return nullptr;
    }
  }
  auto session = std::make_unique<db::Session>(params);
  session->Connect();
  if (!params.schema.empty()) {
    // The search path takes any name; a schema that does not exist would only fail later.
    const bool exists =
        !session
             ->Query("SELECT 1 FROM pg_namespace WHERE nspname = lower(:schema)", db::Params{{"schema", params.schema}})
             .Empty();
    if (!exists) {
      Log("Database Error. Get Database. Set Current Schema Failed. Message=schema \"" + params.schema +
          "\" does not exist");
      return nullptr;
    }
  }
  return session;
}

db::Session* OraSessionPool::AcquireOraSession() {
  std::unique_lock lock(mutex_);
  DropBroken();
  if (free_.empty() && busy_.size() >= limit_) {
    // The predicate makes spurious wake-ups harmless; false means busyWait_ passed with every
    // session still busy.
    const bool got = released_.wait_for(lock, busyWait_, [this] { return !free_.empty() || busy_.size() < limit_; });
    if (!got) {
      Log("Database Error. Get Database. All " + std::to_string(limit_) + " sessions are busy.");
      return nullptr;
    }
    // Entries that were given back broken while this thread waited are discarded before one is
    // reused.
    DropBroken();
  }
  if (!free_.empty()) {
    busy_.push_back(std::move(free_.front()));
    free_.erase(free_.begin());
    Entry& entry = busy_.back();
    // A failed session is marked broken and given back; the next acquisition drops it.
    const auto giveUp = [&](const std::exception& e) -> db::Session* {
      Log(std::string("Database Error. Get Database. ") + e.what());
      entry.broken = true;
      free_.push_back(std::move(entry));
      busy_.pop_back();
      return nullptr;
    };
    try {
      if (!entry.session->Connected() || entry.session->Query("select 1 from dual").Empty()) Reconnect(*entry.session);
    } catch (const db::DbError& e) {
      // Only a lost connection gets a second connect; any other database error gives the session
      // up.
      if (!e.connectionLost()) return giveUp(e);
      try {
        Reconnect(*entry.session);
      } catch (const std::exception& again) {
        return giveUp(again);
      }
    } catch (const std::exception& e) {
      return giveUp(e);
    }
    return entry.session.get();
  }
  // The lock stays held while the new session connects, so other acquirers wait for it.
  try {
    auto session = Connect();
    if (!session) return nullptr;
    busy_.push_back(Entry{std::move(session), false});
    return busy_.back().session.get();
  } catch (const std::exception& e) {
    Log(std::string("Database Error. Get Database. ") + e.what());
    return nullptr;
  }
}

void OraSessionPool::ReleaseOraSession(db::Session* session) noexcept {
  if (!session) return;
  {
    std::lock_guard lock(mutex_);
    const auto it =
        std::find_if(busy_.begin(), busy_.end(), [session](const Entry& e) { return e.session.get() == session; });
    // A pointer not in busy_, such as one released twice, is ignored.
    if (it == busy_.end()) return;
    Entry entry = std::move(*it);
    busy_.erase(it);
    // The rollback keeps an unfinished transaction from reaching the next user; a failed rollback
    // marks the entry broken so that DropBroken discards it.
    if (entry.session->InTransaction()) {
      try {
        entry.session->Rollback();
      } catch (const std::exception& e) {
        Log(std::string("Database Error. Release. Rollback failed: ") + e.what());
        entry.broken = true;
      }
    }
    free_.push_back(std::move(entry));
  }
  // Notified after the lock is released, so the woken waiter can take the lock at once.
  released_.notify_one();
}

void OraSessionPool::CancelBusy() noexcept {
  std::lock_guard lock(mutex_);
  for (auto& entry : busy_) entry.session->Cancel();
}

std::size_t OraSessionPool::FreeCount() const {
  std::lock_guard lock(mutex_);
  return free_.size();
}

std::size_t OraSessionPool::BusyCount() const {
  std::lock_guard lock(mutex_);
  return busy_.size();
}

}  // namespace jvr::maildaemon
