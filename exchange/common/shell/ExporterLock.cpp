#include "exchange/common/shell/ExporterLock.h"

#include <fmt/format.h>

#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/shell/Worker.h"
#include "platform/db/DbError.h"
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

// The session that holds the lock, as far as the server shows it to this login.
constexpr std::string_view kHolder = R"(
SELECT a.pid, a.application_name AS app, host(a.client_addr) AS client,
       to_char(a.backend_start, 'YYYY-MM-DD HH24:MI:SS') AS since
  FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid
 WHERE l.locktype = 'relation' AND l.granted AND l.mode = 'ExclusiveLock'
   AND l.database = (SELECT d.oid FROM pg_database d WHERE d.datname = current_database())
   AND l.relation = to_regclass(:view)
 LIMIT 1)";

// Empty when the server shows nothing (the holder ended meanwhile, or the question failed).
std::string DescribeHolder(db::Session& session, const std::string& view) {
  db::RowSet rows;
  try {
    rows = session.Query(kHolder, db::Params{{"view", view}});
  } catch (const std::exception&) {
    return {};
  }
  if (rows.Empty()) return {};
  std::string holder = rows.First("APP").AsString();
  const std::string client = rows.First("CLIENT").AsString();
  if (!client.empty()) holder += (holder.empty() ? "" : " ") + std::string("from ") + client;
  holder += fmt::format("{}server process {}", holder.empty() ? "" : ", ", rows.First("PID").AsInt());
  const std::string since = rows.First("SINCE").AsString();
  if (!since.empty()) holder += ", since " + since;
  return holder;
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
    // The schema of Connection.ini, as the session's search path names it; the name is qualified, so
    // nothing else of that name (a temporary table) stands in for the view.
    const std::string schema =
        connection_.schema.empty() ? where.First("SCHEMA").AsString() : text::AsciiLower(connection_.schema);
    guarded_ = fmt::format("database \"{}\" (schema {})", where.First("DB").AsString(), schema);
    const std::string view = db::QuoteIdent(schema) + "." + std::string(kExporterLockView);
    session.StartTransaction();
    try {
      session.Execute("LOCK TABLE " + view + " IN EXCLUSIVE MODE NOWAIT");
    } catch (const db::DbError& e) {
      if (e.sqlState() != "55P03") throw;  // lock_not_available
      session.Rollback();
      const std::string holder = DescribeHolder(session, view);
      throw ExporterLockHeld("Another exporter of " + guarded_ + " holds its export lock" +
                             (holder.empty() ? "" : " (" + holder + ")"));
    }
  } catch (...) {
    connection_.Disconnect();
    throw;
  }
}

bool ExporterLock::Keep() {
  const std::lock_guard lock(mutex_);
  if (!lost_) {
    if (connection_.Connected() && connection_.session().InTransaction() && connection_.session().Ping()) return true;
    lost_ = true;
    log_.LogError("The export lock's session on " + guarded_ +
                  " was lost; nothing is exported until the lock is taken again");
  }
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

}  // namespace jvr::shell
