#include "exchange/common/shell/ExporterLock.h"

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/shell/ServiceDefinition.h"
#include "exchange/common/shell/Worker.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerSession.h"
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

// How often a refused take is tried again when its holder ended before it could be named: the lock
// may be free by then.
constexpr int kTakeAttempts = 3;

// The refusal: the holding session named as far as this login sees it, an exporter when it is an
// exporter's lock session, another session when it is any other program (an owner's console, a
// program of the same login).
std::string Refusal(const std::string& guarded, const std::optional<db::ServerSession>& holder) {
  if (!holder) return "Another session of " + guarded + " held its export lock and ended before it could be named";
  const bool exporter = holder->program.size() > kExportLockProgram.size() &&
                        std::string_view(holder->program).substr(holder->program.size() - kExportLockProgram.size()) ==
                            kExportLockProgram;
  const char* who = exporter ? "Another exporter" : "Another session";
  return fmt::format("{} of {} holds its export lock ({})", who, guarded, holder->Describe());
}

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
    const std::string take =
        "SELECT taken, holder_pid FROM " + db::QuoteIdent(schema) + "." + std::string(kExporterLockTake) + "()";
    for (int attempt = 1;; ++attempt) {
      session.StartTransaction();
      const db::RowSet taken = session.Query(take);
      if (taken.First("TAKEN").AsBool()) break;
      session.Rollback();
      const std::optional<db::ServerSession> holder = db::FindServerSession(session, taken.First("HOLDER_PID").AsInt());
      if (holder || attempt == kTakeAttempts) throw ExporterLockHeld(Refusal(guarded_, holder));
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

void ExporterLock::Check(std::uint64_t hold) {
  const std::lock_guard lock(mutex_);
  if (!HeldLocked() || hold != hold_)
    throw ExportLockLost("The export lock of " + guarded_ + " was lost: this pass writes nothing more");
}

std::uint64_t ExporterLock::Hold() const {
  const std::lock_guard lock(mutex_);
  return hold_;
}

std::optional<std::uint64_t> ExporterLock::Keep(const Retaken& retaken) {
  {
    const std::lock_guard lock(mutex_);
    if (HeldLocked()) return hold_;
  }
  // No step of any pass runs while the lock is taken again and what the lost hold left is settled.
  const std::unique_lock steps(steps_);
  const std::lock_guard lock(mutex_);
  if (HeldLocked()) return hold_;  // another worker took it again meanwhile
  try {
    TakeLocked();
  } catch (const ExporterLockHeld&) {
    throw;
  } catch (const std::exception&) {
    return std::nullopt;  // the database cannot be reached now: the next pass tries again
  }
  ++hold_;
  lost_ = false;
  log_.Log("Export lock taken again: " + guarded_);
  if (retaken) {
    try {
      retaken(Writing{});
    } catch (const std::exception& e) {
      // Let go again, so that the next pass takes the lock again and settles before it writes.
      log_.LogError(e.what());
      connection_.Disconnect();
      lost_ = true;
      return std::nullopt;
    }
  }
  return hold_;
}

void ExporterLock::Release() noexcept {
  const std::lock_guard lock(mutex_);
  connection_.Disconnect();
}

std::string ExporterLock::Guarded() const {
  const std::lock_guard lock(mutex_);
  return guarded_;
}

std::optional<ExportPass> MayExport(const WorkerContext& context, settings::TdmConnection& connection) {
  if (!context.exporterLock) return std::nullopt;
  ExporterLock::Retaken retaken;
  if (context.service.takeUnfinished) {
    retaken = [&](const Writing& writing) {
      const std::vector<std::string> unfinished = context.service.takeUnfinished(connection, writing);
      if (unfinished.empty()) return;
      std::string line = "Packages left unfinished when the export lock was lost, sent again by the next pass: ";
      for (std::size_t i = 0; i < unfinished.size(); ++i) line += (i == 0 ? "" : ", ") + unfinished[i];
      log::LogMessage(context.log, line);
    };
  }
  try {
    const std::optional<std::uint64_t> hold = context.exporterLock->Keep(retaken);
    if (!hold) return std::nullopt;
    return ExportPass(context.exporterLock, *hold);
  } catch (const ExporterLockHeld& e) {
    if (context.endService)
      context.endService(std::string("Error! Export stopped. ") + e.what(), service::kExitAlreadyRunning);
    return std::nullopt;
  }
}

std::optional<ExportPass> StartUpPass(const std::shared_ptr<ExporterLock>& lock) {
  if (!lock) return std::nullopt;
  return ExportPass(lock, lock->Hold());
}

namespace {

// The lock whose steps this thread runs inside: a step inside another runs under the outer one's
// hold on the steps.
thread_local const ExporterLock* tStepsOf = nullptr;

}  // namespace

ExportPass::Hold::Hold(ExporterLock* lock, std::uint64_t hold) : lock_(lock) {
  if (!lock_) return;
  if (tStepsOf != lock_) {
    lock_->BeginSteps();
    tStepsOf = lock_;
    outer_ = true;
  }
  try {
    lock_->Check(hold);
  } catch (...) {
    Release();
    throw;
  }
}

ExportPass::Hold::~Hold() { Release(); }

void ExportPass::Hold::Release() noexcept {
  if (!outer_) return;
  outer_ = false;
  tStepsOf = nullptr;
  lock_->EndSteps();
}

}  // namespace jvr::shell
