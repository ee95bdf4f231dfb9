#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "exchange/common/log/Log.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/shell/ExportPass.h"

namespace jvr::settings {
class TParamsStorage;
}  // namespace jvr::settings

namespace jvr::shell {

struct WorkerContext;

// The routine of the exchange schema that takes the export lock (db/common/exporter_lock.sql).
inline constexpr std::string_view kExporterLockTake = "jvr_exporter_lock_take";

// How an exporter names the session that holds its export lock: "<service> export lock".
inline constexpr std::string_view kExportLockProgram = " export lock";

// Another session holds the export lock of the same database and schema. The message names the
// database, the schema and, as far as the server shows it, the holding session (its program, login
// and server process): "Another exporter of …" when that is an exporter's lock session (its program
// ends in kExportLockProgram), "Another session of …" when it is any other program, whatever its
// login.
class ExporterLockHeld : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The export lock's session was lost while a pass ran: the pass writes nothing more (no file in the
// work folders, the outbox or a sharing folder, no line of the package registry), since another
// exporter may have taken the lock and be clearing those folders.
class ExportLockLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One exporter per database: JVRWebOutSrvc and JVRYDOutSrvc hold the view jvr_locks.jvr_exporter_lock
// of their database locked in EXCLUSIVE mode, on a connection of their own (the lock session), in a
// transaction left open for as long as the service runs. The view lies in a schema no login may use,
// and only the side's services' login may call the routine that locks it (db/web/095_web_logins.sql,
// db/yd/095_yd_logins.sql), so no other login can take it or hold it off, and two exporters of one
// database exclude each other. The transaction takes no transaction id and keeps no snapshot (it
// runs nothing but the lock), and a view has no storage that anything vacuums or freezes: the lock
// holds nothing back. The server frees it when the service releases it, or when its process or
// connection dies (the lock session asks the server to notice a dead client within about a minute).
class ExporterLock {
 public:
  // `params` gives the connection data (Connection.ini); `applicationName` is what the server shows
  // for the lock session (pg_stat_activity), and so what a refused second exporter is told.
  ExporterLock(const settings::TParamsStorage& params, std::string applicationName, log::LogCallback log);
  ~ExporterLock();
  ExporterLock(const ExporterLock&) = delete;
  ExporterLock& operator=(const ExporterLock&) = delete;

  // Connects and takes the lock. Throws ExporterLockHeld when another session holds it, and
  // db::DbError for any other failure; the lock is then not held.
  void Take();
  // What is settled when the lock is taken again after a loss, before any pass of the new hold (run
  // while no step of any pass runs): the packages a stopped pass left unfinished.
  using Retaken = std::function<void(const Writing&)>;
  // Before each export pass: the number of the lock's present hold, none while the lock is not held.
  // When its session was lost (a journal line), it is taken again (a journal line), `retaken` runs,
  // and a new hold begins, which the passes of the old one never write under; while the database
  // cannot be reached, or `retaken` fails (journalled; the lock is let go again), the answer is none
  // and the pass waits. Throws ExporterLockHeld when another session took it meanwhile. Safe from
  // several threads.
  [[nodiscard]] std::optional<std::uint64_t> Keep(const Retaken& retaken = {});
  // The number of the present hold (0 for the first).
  [[nodiscard]] std::uint64_t Hold() const;
  // ExportPass's steps: throws ExportLockLost when the lock's session was lost (a journal line, as
  // Keep writes) or a later hold than `hold` began. The lock is not taken again here; the next
  // pass's Keep does that. BeginSteps/EndSteps keep a new hold from beginning while steps run.
  void Check(std::uint64_t hold);
  void BeginSteps() { steps_.lock_shared(); }
  void EndSteps() noexcept { steps_.unlock_shared(); }
  // Ends the lock session, and so the lock.
  void Release() noexcept;

  // "database "jvr_web" (schema jvr_exch)": what the lock guards, once taken.
  [[nodiscard]] std::string Guarded() const;

 private:
  mutable std::mutex mutex_;
  // Shared by the steps of the passes, exclusive while the lock is taken again (taken before mutex_).
  std::shared_mutex steps_;
  settings::TdmConnection connection_;
  log::LogSource log_;
  std::string guarded_;
  bool lost_ = false;
  std::uint64_t hold_ = 0;

  void TakeLocked();
  // Whether the lock session still holds the lock; the first time it is found lost, a journal line.
  bool HeldLocked();
};

// Before each export pass of a worker of an exporting service: the pass, when it may export now.
// When the lock was taken again after a loss, the service's takeUnfinished runs first on
// `connection` (the worker's, open) and its packages are journalled. When another session took the
// lock, the service ends (the journal line and service::kExitAlreadyRunning) and there is no pass, as
// while the lock cannot be taken again, and as for a context that holds no lock.
[[nodiscard]] std::optional<ExportPass> MayExport(const WorkerContext& context, settings::TdmConnection& connection);

// The pass of the start-up step, under the hold the starter just took; none without the lock.
[[nodiscard]] std::optional<ExportPass> StartUpPass(const std::shared_ptr<ExporterLock>& lock);

}  // namespace jvr::shell
