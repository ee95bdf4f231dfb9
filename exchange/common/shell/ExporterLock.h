#pragma once

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "exchange/common/log/Log.h"
#include "exchange/common/settings/TdmConnection.h"

namespace jvr::settings {
class TParamsStorage;
}  // namespace jvr::settings

namespace jvr::shell {

struct WorkerContext;

// The routine of the exchange schema that takes the export lock (db/common/exporter_lock.sql).
inline constexpr std::string_view kExporterLockTake = "jvr_exporter_lock_take";

// Another session holds the export lock of the same database and schema. The message names the
// database, the schema and, as far as the server shows it, the holding session (its program, login
// and server process).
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

  // Connects and takes the lock. Throws ExporterLockHeld when another exporter holds it, and
  // db::DbError for any other failure; the lock is then not held.
  void Take();
  // Before each export pass: whether the lock is still held. When its session was lost (a journal
  // line), it is taken again (a journal line) before the pass; while the database cannot be reached
  // the answer is false and the pass waits. Throws ExporterLockHeld when another exporter took it
  // meanwhile. Safe from several threads.
  [[nodiscard]] bool Keep();
  // Inside an export pass, before each step that writes a shared file or the package registry:
  // throws ExportLockLost when the lock's session was lost (a journal line, as Keep writes). The lock
  // is not taken again here; the next pass's Keep does that.
  void Guard();
  // Ends the lock session, and so the lock.
  void Release() noexcept;

  // "database "jvr_web" (schema jvr_exch)": what the lock guards, once taken.
  [[nodiscard]] std::string Guarded() const;

 private:
  mutable std::mutex mutex_;
  settings::TdmConnection connection_;
  log::LogSource log_;
  std::string guarded_;
  bool lost_ = false;

  void TakeLocked();
  // Whether the lock session still holds the lock; the first time it is found lost, a journal line.
  bool HeldLocked();
};

// Before each export pass of a worker of an exporting service: whether it may export now
// (WorkerContext::exporterLock; true when the context holds none). When another exporter took the
// lock, the service ends (the journal line and service::kExitAlreadyRunning) and the answer is
// false, as it is while the lock cannot be taken again.
[[nodiscard]] bool MayExport(const WorkerContext& context);

// The guard of a pass of a worker of an exporting service (ExporterLock::Guard; empty when the
// context holds no lock): called before each step that writes a shared file or the registry.
[[nodiscard]] std::function<void()> ExportGuard(const WorkerContext& context);

}  // namespace jvr::shell
