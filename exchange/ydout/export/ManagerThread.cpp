/*
 * Runs the export worker on its own database connection. Execute waits for the connection, then
 * Setup reads the own issuer and re-reads the parameters into plan_, schedule_ and sender_. Each
 * loop pass then waits for the next run, takes the export lock and hands a fresh ExportContext to
 * RunExportCycle. The back-off is a member, so failures carry over from cycle to cycle. Setup must
 * succeed before any cycle, since WaitNextRun and RunCycle dereference plan_.
 */
#include "exchange/ydout/export/ManagerThread.h"

#include <fmt/format.h>

#include "exchange/common/delivery/EarlierRun.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/shell/ExporterLock.h"
#include "exchange/common/shell/ServiceDefinition.h"
#include "exchange/ydout/export/ExportCycle.h"
#include "platform/db/Session.h"
#include "platform/service/ExitCodes.h"

namespace jvr::ydout {

namespace {

// How often schedule mode polls the clock; a scheduled time can be noticed up to five seconds
// late.
constexpr std::chrono::milliseconds kScheduleCheck{5000};

// Ends a wait or a cycle when the service stops.
struct StopRequested : std::runtime_error {
  StopRequested() : std::runtime_error("Service is stopped") {}
};

const char* SourceText(SourceData source) {
  switch (source) {
    case SourceData::YD:
      return "YD";
    case SourceData::Tqn:
      return "Tqn";
    default:
      return "All";
  }
}

const char* ClientTypeText(int type) {
  switch (type) {
    case 1:
      return "Firm";
    case 2:
      return "Private person";
    default:
      return "All";
  }
}

}  // namespace

TManagerThread::TManagerThread(const shell::WorkerContext& context) : ThreadWorker(context.log), context_(context) {
  context.params.SetupConnection(connection_);
  connection_.applicationName = "JVRYDOutSrvc";
}

TManagerThread::~TManagerThread() {
  // The thread is stopped and waited for before the sender is stopped, so no cycle is still using
  // it.
  Terminate();
  WaitFor();
  if (sender_) sender_->Stop();
}

bool TManagerThread::WaitNextRun() {
  if (schedule_) {
    while (!Terminated()) {
      // Schedule mode checks the local time once per kScheduleCheck; false means a stop ended the
      // wait.
      if (schedule_->IsTime(LocalNow())) return true;
      if (!Sleep(kScheduleCheck)) return false;
    }
    return false;
  }
  // Interval mode: one sleep of the planned seconds, with false read the same way as in the
  // schedule loop.
  return Sleep(std::chrono::seconds(plan_->waitSeconds));
}

void TManagerThread::Setup() {
  db::Session& session = connection_.session();
  const db::RowSet own = session.Query("select * from v_jvr_emitent_params t");
  // Only the first row of the view is used; an empty view ends setup.
  if (own.Empty()) throw WorkerSetupError("The own issuer is not set: v_jvr_emitent_params has no row");
  const int issuer = static_cast<int>(own.First("ID_EMITENT").AsInt());
  const int filial = static_cast<int>(own.First("ID_FILIAL").AsInt());
  Log(fmt::format("Emitent = {} Filial = {}", issuer, filial));

  // The exchange parameters are read again here, and everything is built from this reading.
  settings::TParamsStorage params = context_.params;
  params.ReadDBParams(connection_, context_.home, logCallback());
  plan_ = MakeManagerPlan(params, issuer, filial, context_.home);

  Log(fmt::format("Schedule type = {}", plan_->scheduleType));
  if (plan_->scheduleType != 0) {
    Log("Schedule time list = " + plan_->timeList);
    schedule_.emplace(plan_->timeList, LocalNow());
  } else {
    Log(fmt::format("Export interval = {} sec", plan_->waitSeconds));
  }
  Log(fmt::format("Run after start = {}", params.Integer("IsAutoStart")));
  Log(std::string("Source data = ") + SourceText(plan_->exportSettings.source));
  Log(std::string("Client type exchange = ") + ClientTypeText(plan_->exportSettings.clientType));

  const ExportSettings& s = plan_->exportSettings;
  // The folders are made before the earlier run is cleared and before any export writes to them.
  std::filesystem::create_directories(s.exportFolder);
  std::filesystem::create_directories(s.sharingFolder);
  // What a run killed mid-export left in the export folder and its outbox goes before anything is
  // exported, as a step under the export lock.
  if (const std::optional<shell::ExportPass> pass = shell::MayExport(context_, connection_)) {
    try {
      pass->Write([&](const shell::Writing& writing) {
        delivery::ClearEarlierRun(writing, {s.exportFolder, s.exportFolder / "Outbox"},
                                  archive::PackageDirection::YDToWeb, {s.sharingFolder}, logCallback());
      });
    } catch (const shell::ExportLockLost& e) {
      LogError(e.what());  // the files stay; the next start clears them
    }
  }
  // The sender exists only for mail delivery; otherwise sender_ stays null and each context gets
  // nullptr.
  if (plan_->mail) sender_ = std::make_unique<mail::TSMTPSender>(*plan_->mail, logCallback());
}

void TManagerThread::RunCycle(const shell::ExportPass& pass) {
  // A new data module on the connection's session for every cycle, together with the pass that
  // holds the export lock.
  const ExportContext context{TdmYDOutDataModule(connection_.session()),
                              pass,
                              plan_->exportSettings,
                              sender_.get(),
                              StopToken(),
                              logCallback()};
  if (RunExportCycle(context, backoff_) == CycleEnd::Stopped) throw StopRequested();
}

void TManagerThread::Execute() {
  if (!WaitConnection(connection_)) {
    Log("Service is stopped");
    return;
  }
  Log("Connection: ok");
  try {
    Setup();
  } catch (const std::exception& e) {
    // The service ends with the reason as its journal line ("Error: " + message).
    if (context_.endService)
      context_.endService(std::string("Error: ") + e.what(), service::kExitConfig);
    else
      LogError(e.what());
    return;
  }
  Log("-----------------------");

  // IsAutoStart skips the wait only before the first cycle; runFirst is cleared once a cycle is
  // attempted.
  bool runFirst = plan_->runFirst;
  while (!Terminated()) {
    try {
      if (!WaitConnection(connection_)) throw StopRequested();
      if (!runFirst && !WaitNextRun()) throw StopRequested();
      // A stop can come just as the wait returns true, so it is checked again before a cycle
      // starts.
      if (Terminated()) throw StopRequested();
      runFirst = false;
      // No cycle without the database's export lock: the next run asks again.
      const std::optional<shell::ExportPass> pass = shell::MayExport(context_, connection_);
      if (!pass) continue;
      RunCycle(*pass);
    } catch (const StopRequested& e) {
      Log(e.what());
    } catch (const std::exception& e) {
      LogErrorOnce(e);
    }
  }
}

std::unique_ptr<shell::ServiceWorker> MakeManagerThread(const shell::WorkerContext& context) {
  return std::make_unique<TManagerThread>(context);
}

}  // namespace jvr::ydout
