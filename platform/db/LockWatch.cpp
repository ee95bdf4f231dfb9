#include "platform/db/LockWatch.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "platform/db/Session.h"

namespace jvr::db {
namespace {

// The lock a process waits for (a process waits for one at a time). One that waits for a row waits
// for the end of the transaction that holds it, having taken the row's own lock first; its relation
// is that one's. An advisory key of one bigint is kept as its two halves.
constexpr std::string_view kWaitedFor = R"(
SELECT l.locktype AS kind, coalesce(l.relation, r.relation)::pg_catalog.regclass::text AS relation,
       CASE WHEN l.objsubid = 1 THEN ((l.classid::bigint << 32) | l.objid::bigint)::text
            ELSE l.classid::text || ', ' || l.objid::text END AS key
  FROM pg_catalog.pg_locks l
  LEFT JOIN LATERAL (SELECT g.relation FROM pg_catalog.pg_locks g
                      WHERE g.pid = l.pid AND g.locktype = 'tuple' AND g.granted
                      LIMIT 1) r ON l.locktype = 'transactionid'
 WHERE l.pid = :pid AND NOT l.granted
 LIMIT 1)";

std::string WaitedFor(const Row& row) {
  const std::string kind = row["KIND"].AsString();
  const std::string relation = row["RELATION"].AsString();
  if (kind == "advisory") return "advisory lock " + row["KEY"].AsString();
  if (kind == "relation" && !relation.empty()) return "table " + relation;
  if ((kind == "tuple" || kind == "transactionid") && !relation.empty()) return "a row of " + relation;
  if (kind == "transactionid") return "the end of another transaction";
  return "a lock (" + kind + ")";
}

}  // namespace

std::string LockWait::Describe(std::string_view routine) const {
  std::string line = "waiting for " + what;
  if (!routine.empty()) line += fmt::format(" in {}", routine);
  if (holders.empty()) return line + "; its holder is not in view";
  for (std::size_t i = 0; i < holders.size(); ++i) line += (i == 0 ? "; held by " : "; ") + holders[i].Describe();
  return line;
}

std::chrono::milliseconds LockWatch::IntervalFor(int lockTimeoutMs) noexcept {
  return std::clamp(std::chrono::milliseconds(lockTimeoutMs / 4), std::chrono::milliseconds(20),
                    std::chrono::milliseconds(1000));
}

LockWatch::LockWatch(ConnectParams params, std::chrono::milliseconds interval, const std::atomic<std::int64_t>& pid,
                     const std::atomic<std::uint64_t>& statement)
    : params_(std::move(params)), interval_(interval), pid_(pid), statement_(statement) {
  // The watch's questions wait for nothing and are short, and none of its own is watched; a server
  // out of reach holds up no disconnect of the watched session for long.
  params_.lockTimeoutMs = 0;
  params_.statementTimeoutMs = 2000;
  params_.connectTimeoutSeconds = 2;
  thread_ = std::thread([this] { Run(); });
}

LockWatch::~LockWatch() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::optional<LockWait> LockWatch::WaitOf(std::uint64_t statement) const {
  const std::lock_guard lock(mutex_);
  if (statement != seenStatement_) return std::nullopt;
  return seenWait_;
}

void LockWatch::Run() {
  std::uint64_t running = 0;  // the statement that ran at the last look, when one ran
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, interval_, [this] { return stop_; })) {
    const std::uint64_t statement = statement_.load();
    const std::int64_t pid = pid_.load();
    // A statement is looked at once it has run for an interval: most end sooner.
    const bool due = (statement & 1) != 0 && statement == running && pid != 0;
    running = statement;
    if (!due) continue;
    lock.unlock();
    std::optional<LockWait> wait = Look(pid);
    lock.lock();
    if (wait) {
      seenStatement_ = statement;
      seenWait_ = std::move(wait);
    }
  }
  lock.unlock();
  watcher_.reset();
}

std::optional<LockWait> LockWatch::Look(std::int64_t pid) {
  try {
    if (!watcher_ || !watcher_->Connected()) {
      watcher_ = std::make_unique<Session>(params_);
      watcher_->Connect();
    }
    const RowSet waited = watcher_->Query(kWaitedFor, Params{{"pid", pid}});
    if (waited.Empty()) return std::nullopt;
    LockWait wait{WaitedFor(waited[0]), BlockingSessions(*watcher_, pid)};
    return wait;
  } catch (const std::exception&) {
    watcher_.reset();  // asked again at the next look, on a new session
    return std::nullopt;
  }
}

}  // namespace jvr::db
