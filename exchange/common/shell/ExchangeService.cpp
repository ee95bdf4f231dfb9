/*
 * Drives one exchange service's life on the main loop. Start reads Connection.ini and opens the
 * journal, or follows the debug sequence, then runs the starter thread, whose end is posted back
 * to the loop as StarterTerminate. StarterTerminate reads the verdict and either makes and starts
 * the workers or refuses with a journal line, syslog, status and Stop. Stop, guarded by stopping_,
 * ends the starter, then the workers, releases the exporter lock and quits the loop with the exit
 * code. EndService lets workers ask for the same from their own threads.
 */
#include "exchange/common/shell/ExchangeService.h"

#include "exchange/common/shell/ExporterLock.h"
#include "platform/service/ExitCodes.h"
#include "platform/service/MainLoop.h"
#include "platform/service/SystemNotify.h"

namespace jvr::shell {

namespace {
constexpr std::string_view kIniUnusable =
    "Failed reading connection DB params from common config file. Generate new configuration file in Web Admin "
    "application in Exchange settings menu.";
}  // namespace

ExchangeService::ExchangeService(const ServiceDefinition& service, WorkerFactory factory, service::MainLoop& loop,
                                 std::filesystem::path home, bool debug)
    : service_(service),
      factory_(std::move(factory)),
      loop_(loop),
      home_(std::move(home)),
      debug_(debug),
      journal_(debug ? service.debugPrefix : service.displayName),
      params_(service.kind) {
  // Debug runs echo the journal to stdout, which DebugStart needs for the lines written before the
  // journal folder is known.
  if (debug_) journal_.SetEcho(stdout);
}

ExchangeService::~ExchangeService() {
  // Normally Stop did all this; here only when the loop ended some other way.
  if (starter_) {
    starter_->Terminate();
    starter_->WaitFor();
  }
  for (auto& [name, worker] : workers_) {
    worker->Terminate();
    worker->WaitFor();
  }
}

void ExchangeService::ReadConnectionIni() {
  try {
    if (!params_.ReadConnectionIni(home_)) throw StartFailure(std::string(kIniUnusable), service::kExitConfig);
  } catch (const StartFailure&) {
    throw;
  } catch (const std::exception& e) {
    throw StartFailure(e.what(), service::kExitConfig);
  }
  // Applied only after a successful read.
  journal_.SetExtendedLog(params_.extendedLog);
}

void ExchangeService::OpenJournal() {
  try {
    journal_.Open(params_.logFolder);
  } catch (const JournalError& e) {
    throw StartFailure("Error. Init on \"" + service_.messageName + "\": " + e.what(), service::kExitConfig);
  }
}

void ExchangeService::WriteConnectionLines() {
  journal_.Write("Server = " + params_.server);
  journal_.Write("OraHome = " + std::to_string(params_.oraHome));
  journal_.Write("Scheme = " + params_.schema);
  journal_.Write("UserName = " + params_.userName);
  journal_.Write("Log path = " + params_.logFolderSetting);
}

void ExchangeService::Start() {
  if (debug_) {
    DebugStart();
  } else {
    ReadConnectionIni();
    OpenJournal();
    journal_.Write("");
    journal_.Write(std::string(static_cast<std::size_t>(service_.separatorLength), '-'));
    journal_.Write("Utility \"" + service_.messageName + "\" started...");
    WriteConnectionLines();
  }
  // The starter's end callback runs on the starter's thread, so it only posts StarterTerminate;
  // the verdict is handled on the main thread.
  starter_ = std::make_unique<TStarterThread>(service_, params_, home_, journal_.Callback(),
                                              [this] { loop_.Post([this] { StarterTerminate(); }); });
  starter_->Start();
}

// The debug run's own sequence. Its journal folder is known only once Connection.ini is read, so
// the lines before that reach the terminal only.
void ExchangeService::DebugStart() {
  const std::string started = "Utility \"" + service_.messageName + "\" started...";
  // YDOut opens the journal before writing anything, so all its start lines go to the file.
  if (service_.kind == settings::ServiceKind::YDOut) {
    ReadConnectionIni();
    OpenJournal();
    journal_.Write("");
    journal_.Write("");
    journal_.Write(started);
    journal_.Write("Folder log = " + params_.logFolder.string());
    return;
  }
  journal_.Write("");
  if (service_.kind == settings::ServiceKind::YDIn) {
    journal_.Write("");
  } else {
    journal_.Write(std::string(static_cast<std::size_t>(service_.separatorLength), '-'));
  }
  journal_.Write(started);
  journal_.Write("Reading data from config file...");
  try {
    ReadConnectionIni();
  } catch (const StartFailure& e) {
    journal_.Write(std::string("Error: ") + e.what());
    throw;
  }
  WriteConnectionLines();
  try {
    OpenJournal();
  } catch (const StartFailure& e) {
    if (service_.kind != settings::ServiceKind::YDIn) throw;
    journal_.Write(std::string("Error: ") + e.what());  // YD-in goes on with the terminal alone
  }
}

void ExchangeService::StarterTerminate() {
  // Once a stop has begun the verdict is ignored, so no worker is made during or after the stop.
  if (stopping_ || !starter_) return;
  // Waits for the starter to finish before reading its verdict.
  starter_->WaitFor();
  const StartVerdict verdict = starter_->verdict();
  if (verdict.mayStart) {
    // The lock is kept so Stop can release it after the workers end.
    exporterLock_ = starter_->exporterLock();
    StartWorkers();
    return;
  }
  switch (verdict.reason) {
    case StartVerdict::kWrongComputer:
      Refuse("Error! Cannot start service. Service registered on computer " + params_.RegisteredComputerName(),
             verdict.exitCode);
      break;
    case StartVerdict::kWrongVersion:
      Refuse("Error! Cannot start service. Service version \"" + std::string(kServiceVersion) + "\" and DB version \"" +
                 params_.dbVersion + "\" are different",
             verdict.exitCode);
      break;
    case StartVerdict::kExportLocked:
      Refuse("Error! Cannot start service. " + verdict.error, verdict.exitCode);
      break;
    case StartVerdict::kNone:
      // The starter already wrote "Error: " + its message.
      service::SysLogError("Error: " + verdict.error);
      service::NotifyStatus("Not started: " + verdict.error);
      Stop(verdict.exitCode);
      break;
  }
}

void ExchangeService::Refuse(const std::string& message, int exitCode) {
  journal_.Write(message);
  service::SysLogError(message);
  service::NotifyStatus(message);
  Stop(exitCode);
}

void ExchangeService::StartWorkers() {
  WorkerContext context{service_,
                        params_,
                        home_,
                        journal_.Callback(),
                        debug_,
                        [this](std::string reason, int code) { EndService(std::move(reason), code); },
                        [this](std::function<void()> task) { loop_.Post(std::move(task)); },
                        exporterLock_};
  std::vector<std::pair<std::string, std::unique_ptr<ServiceWorker>>> made;
  std::string missing;
  for (const auto& slot : service_.workers) {
    // A slot with a wanted test is skipped when the parameters rule it out; a slot without one is
    // always made.
    if (slot.wanted && !slot.wanted(params_)) continue;
    auto worker = factory_ ? factory_(slot.name, context) : nullptr;
    if (!worker) {
      // Names are joined with ", ": two absent workers A and B give "A, B".
      missing += (missing.empty() ? "" : ", ") + slot.name;
      continue;
    }
    made.emplace_back(slot.name, std::move(worker));
  }
  if (!missing.empty()) {
    // Nothing runs rather than a part of the service.
    Refuse("Error! Cannot start service. This build of \"" + service_.messageName + "\" has no worker " + missing,
           service::kExitWorkersMissing);
    return;
  }
  // Each worker is moved into workers_ right after its Start, so Stop ends only started workers,
  // in slot order.
  for (auto& [name, worker] : made) {
    worker->Start();
    workers_.emplace_back(name, std::move(worker));
  }
  service::NotifyStatus("Running with " + std::to_string(workers_.size()) + " workers");
}

void ExchangeService::Stop(int exitCode) {
  // stopping_ makes every later call do nothing, including calls from EndService and
  // StarterTerminate.
  if (stopping_) return;
  stopping_ = true;
  service::NotifyStopping("Stopping");
  try {
    // A starter that has already ended is not terminated again.
    if (starter_ && !starter_->Terminated()) {
      starter_->Terminate();
      starter_->WaitFor();
    }
    for (auto& [name, worker] : workers_) {
      worker->Terminate();
      worker->WaitFor();
    }
    // No worker exports any more: another exporter may start.
    if (exporterLock_) exporterLock_->Release();
    journal_.Write(service_.stopMessage);
  } catch (const std::exception& e) {
    journal_.Write(std::string("Error: ") + e.what());
  }
  // Waits again even when the termination above was skipped or threw, so the thread has finished
  // before starter_ is destroyed.
  if (starter_) starter_->WaitFor();
  starter_.reset();
  workers_.clear();
  loop_.Quit(exitCode);
}

void ExchangeService::EndService(std::string reason, int exitCode) {
  // The posted task owns its own copy of reason and runs on the main thread.
  loop_.Post([this, reason = std::move(reason), exitCode] {
    // A reason that arrives after a stop has begun is neither journaled nor logged.
    if (stopping_) return;
    journal_.Write(reason);
    service::SysLogError(reason);
    service::NotifyStatus(reason);
    Stop(exitCode);
  });
}

}  // namespace jvr::shell
