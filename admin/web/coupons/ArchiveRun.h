#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/db/DbError.h"
#include "platform/db/Value.h"

class QObject;

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// How a run of the archiving ended: nothing went wrong, the database refused or failed
// (`dbError`), or something else failed (`otherError`).
struct ArchiveOutcome {
  std::optional<db::DbError> dbError;
  std::string otherError;
  [[nodiscard]] bool Ok() const noexcept { return !dbError && otherError.empty(); }
};

// One run of the database's archiving procedure (CALL outside a unit of work: it commits batch by
// batch) on a thread of its own, so the window stays alive while it runs, which may take long.
// The session is the run's alone until `finished` runs: the caller must not touch it meanwhile.
// `finished` runs on the main thread, queued to `host`, which must outlive the run (its owner
// holds it); a host destroyed before the queued call runs drops it. The destructor waits for the
// run to end.
class ArchiveRun {
 public:
  using Finished = std::function<void(const ArchiveOutcome& outcome)>;

  // `archiveId` 0 starts a new session for the coupons created before `date`; another id continues
  // that unfinished session.
  ArchiveRun(QObject* host, db::Session& session, db::Timestamp date, std::int64_t archiveId, Finished finished);
  ~ArchiveRun();
  ArchiveRun(const ArchiveRun&) = delete;
  ArchiveRun& operator=(const ArchiveRun&) = delete;

  [[nodiscard]] bool Done() const noexcept { return done_; }

 private:
  std::atomic<bool> done_{false};
  std::jthread thread_;
};

}  // namespace jvr::webadmin
