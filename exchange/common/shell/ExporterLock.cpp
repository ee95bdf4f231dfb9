#include "exchange/common/shell/ExporterLock.h"

#include <fmt/format.h>

#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/shell/Worker.h"
#include "platform/db/DbError.h"
#include "platform/db/LockWait.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"
#include "platform/service/ExitCodes.h"
#include "platform/text/Utf8.h"

namespace jvr::shell {
namespace {

constexpr int kStatementTimeoutMs = 60'000;

// The lock session's own settings, before its transaction: no time limit of the server's or the
// login's ends the transaction that holds the lock (transaction_timeout from PostgreSQL 17 on), and
// the server notices a dead client within about a minute instead of the system's two hours, so a
// service whose computer died does not hold the export for long.
constexpr std::string_view kSessionSettings = R"(
SELECT set_config(s.name, v.setting, false)
  FROM (VALUES ('idle_in_transaction_session_timeout', '0'), ('transaction_timeout', '0'),
               ('tcp_keepalives_idle', '30'), ('tcp_keepalives_interval', '10'), ('tcp_keepalives_count', '3'))
       AS v (name, setting)
  JOIN pg_settings s ON s.name = v.name)";

}  // namespace

ExporterLock::ExporterLock(const settings::TParamsStorage& params, std::string applicationName, log::LogCallback log)
    : log_(std::move(log)) {
  params.SetupConnection(connection_);
  connection_.applicationName = std::move(applicationName);
  connection_.statementTimeoutMs = kStatementTimeoutMs;
}

ExporterLock::~ExporterLock() { Release(); }

void ExporterLock::Take() {
  const std::lock_guard lock(mutex_);
  TakeLocked();
  lost_ = false;
}

void ExporterLock::TakeLocked() {
  connection_.Disconnect();
  try {
    connection_.Connect();
    db::Session& session = connection_.session();
    session.Execute(kSessionSettings);
    const db::RowSet where = session.Query("SELECT current_database() AS db, current_schema() AS schema");
    // The schema of Connection.ini, as the session's search path names it; the routine is named with
    // it, so nothing else of that name stands in for it.
    const std::string schema =
        connection_.schema.empty() ? where.First("SCHEMA").AsString() : text::AsciiLower(connection_.schema);
    guarded_ = fmt::format("database \"{}\" (schema {})", where.First("DB").AsString(), schema);
    session.StartTransaction();
    const db::RowSet taken = session.Query("SELECT taken, holder_pid FROM " + db::QuoteIdent(schema) + "." +
                                           std::string(kExporterLockTake) + "()");
    if (!taken.First("TAKEN").AsBool()) {
      session.Rollback();
      const std::string holder = db::DescribeServerSession(session, taken.First("HOLDER_PID").AsInt());
      throw ExporterLockHeld("Another exporter of " + guarded_ + " holds its export lock" +
                             (holder.empty() ? "" : " (" + holder + ")"));
    }
    // The statement's portal would keep its snapshot, and so an xmin that holds back every vacuum,
    // for as long as the transaction lasts; a statement of the simple protocol drops it.
    session.ExecuteScript("CLOSE ALL");
  } catch (...) {
    connection_.Disconnect();
    throw;
  }
}

bool ExporterLock::HeldLocked() {
  if (lost_) return false;
  if (connection_.Connected() && connection_.session().InTransaction() && connection_.session().Ping()) return true;
  lost_ = true;
  log_.LogError("The export lock's session on " + guarded_ +
                " was lost; nothing is exported until the lock is taken again");
  return false;
}

void ExporterLock::Guard() {
  const std::lock_guard lock(mutex_);
  if (!HeldLocked())
    throw ExportLockLost("The export lock of " + guarded_ + " was lost: this pass writes nothing more");
}

bool ExporterLock::Keep() {
  const std::lock_guard lock(mutex_);
  if (HeldLocked()) return true;
  try {
    TakeLocked();
  } catch (const ExporterLockHeld&) {
    throw;
  } catch (const std::exception&) {
    return false;  // the database cannot be reached now: the next pass tries again
  }
  lost_ = false;
  log_.Log("Export lock taken again: " + guarded_);
  return true;
}

void ExporterLock::Release() noexcept {
  const std::lock_guard lock(mutex_);
  connection_.Disconnect();
}

std::string ExporterLock::Guarded() const {
  const std::lock_guard lock(mutex_);
  return guarded_;
}

bool MayExport(const WorkerContext& context) {
  if (!context.exporterLock) return true;
  try {
    return context.exporterLock->Keep();
  } catch (const ExporterLockHeld& e) {
    if (context.endService)
      context.endService(std::string("Error! Export stopped. ") + e.what(), service::kExitAlreadyRunning);
    return false;
  }
}

std::function<void()> ExportGuard(const WorkerContext& context) {
  if (!context.exporterLock) return {};
  return [lock = context.exporterLock] { lock->Guard(); };
}

}  // namespace jvr::shell
