/*
 * A thread that connects to the database, retrying until it succeeds or is told to stop. It reads
 * the database settings and decides whether this computer and version may run the service. For an
 * exporter it then takes the export lock and runs the start-up step, and it leaves the outcome in
 * verdict_. Execute and Failed both finish through End, which disconnects and calls onEnd. A stop
 * request cancels the statement under way, and the destructor terminates the thread and waits for
 * it, so no member is destroyed while the thread runs.
 */
#include "exchange/common/shell/TStarterThread.h"

#include <unistd.h>

#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/shell/ExporterLock.h"
#include "exchange/common/shell/ServiceDefinition.h"
#include "platform/service/ExitCodes.h"
#include "platform/service/SystemNotify.h"

namespace jvr::shell {
namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(2000);
constexpr int kStatementTimeoutMs = 60'000;

// Empty when /proc/self/exe cannot be read; the journal line then names no file.
std::string ProgramFile() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

class StarterTerminated : public std::runtime_error {
 public:
  StarterTerminated() : std::runtime_error("Thread terminated. Stop trying establish connection.") {}
};

}  // namespace

TStarterThread::TStarterThread(const ServiceDefinition& service, settings::TParamsStorage& params,
                               std::filesystem::path home, log::LogCallback log, std::function<void()> onEnd)
    : service_(service), params_(params), home_(std::move(home)), log_(std::move(log)), onEnd_(std::move(onEnd)) {}

TStarterThread::~TStarterThread() {
  Terminate();
  WaitFor();
}

// Only the first kServiceVersion.size() characters of dbVersion are compared, so a database
// version with a longer suffix still matches. A shorter one is compared whole and fails. A wrong
// computer is reported even when the version is also wrong, and exitCode is set only for a
// refusal.
StartVerdict TStarterThread::Decide(const std::string& registeredComputer, const std::string& computer,
                                    const std::string& dbVersion) {
  StartVerdict v;
  const bool sameComputer = registeredComputer == computer;
  const bool sameVersion = dbVersion.substr(0, kServiceVersion.size()) == kServiceVersion;
  v.mayStart = sameComputer && sameVersion;
  if (!v.mayStart) {
    v.reason = !sameComputer ? StartVerdict::kWrongComputer : StartVerdict::kWrongVersion;
    v.exitCode = service::kExitRefused;
  }
  return v;
}

// Each failure logs the connection's kept error, shows it as the systemd status and pauses 2 s. A
// stop is noticed at the top of the next round.
void TStarterThread::WaitConnection() {
  while (!connection_.Connected()) {
    if (Terminated()) throw StarterTerminated();
    try {
      connection_.Connect();
    } catch (const std::exception&) {
      const auto& kept = connection_.keptError();
      const std::string message = kept ? kept->message : "Connection error";
      log_.LogError(message);
      service::NotifyStatus("Waiting for the database: " + message);
      (void)Sleep(kRetryPause);
    }
  }
}

// The stop callback is scoped to TakeVerdict: it is deregistered before End disconnects, so Cancel
// never runs on a connection being closed.
void TStarterThread::Execute() {
  {
    // A stop cancels the statement the starter is waiting for.
    const std::stop_callback cancel(StopToken(), [this] { connection_.Cancel(); });
    TakeVerdict();
  }
  End();
}

// Assigning and logging the text may throw; that is swallowed, so End still runs and the verdict
// still reports kExitFailure.
void TStarterThread::Failed(std::string_view what) noexcept {
  verdict_ = StartVerdict{};
  verdict_.exitCode = service::kExitFailure;
  try {
    verdict_.error = what;
    log_.LogError(verdict_.error);
  } catch (...) {
  }
  End();
}

void TStarterThread::End() noexcept {
  connection_.Disconnect();
  if (onEnd_) onEnd_();
}

void TStarterThread::TakeVerdict() {
  verdict_ = StartVerdict{};
  try {
    if (service_.reportsRead) log_.Log("Reading params from DB...");
    params_.SetupConnection(connection_);
    connection_.applicationName = service_.displayName;
    connection_.statementTimeoutMs = kStatementTimeoutMs;
    WaitConnection();
    log_.Log("Connection: ok");
    params_.ReadDBParams(connection_, home_, log_.logCallback());
    if (service_.reportsRead) log_.Log("Params from DB read done");
    const std::string& registered = params_.RegisteredComputerName();
    StartVerdict v = Decide(registered, settings::TParamsStorage::GetComputerName(), params_.dbVersion);
    log_.Log("Database jvr verion = " + params_.dbVersion);
    log_.Log("Service version = " + std::string(kServiceVersion));
    log_.Log("Service file = " + ProgramFile());
    log_.Log("Computer name = " + registered);
    for (const auto& [label, param] : service_.folderLines) log_.Log(label + params_.Text(param));
    // The export lock before the start-up step, which clears what an earlier run left.
    if (v.mayStart && service_.exporter) v.mayStart = TakeExporterLock(v);
    if (v.mayStart && service_.startUp) {
      try {
        // StartUpPass gives the step a pass under the hold just taken, or none when this service
        // took no lock.
        service_.startUp(StartUpContext{params_, home_, connection_, log_.logCallback(), StartUpPass(exporterLock_)});
      } catch (const std::exception& e) {
        log_.LogError(e.what());
      }
    }
    verdict_ = std::move(v);
  } catch (const std::exception& e) {
    // Drops the starter's reference to the lock, so a failed start does not leave the export lock
    // held through it.
    exporterLock_.reset();
    log_.LogError(e.what());
    verdict_ = StartVerdict{};
    verdict_.error = e.what();
    // A settings error maps to kExitConfig; every other exception maps to kExitFailure.
    verdict_.exitCode = dynamic_cast<const settings::SettingsError*>(&e) ? service::kExitConfig : service::kExitFailure;
  }
}

bool TStarterThread::TakeExporterLock(StartVerdict& v) {
  // The lock session's name ends in kExportLockProgram, which is how a refused second exporter
  // tells it is facing another exporter.
  exporterLock_ = std::make_shared<ExporterLock>(params_, service_.displayName + std::string(kExportLockProgram),
                                                 log_.logCallback());
  try {
    exporterLock_->Take();
  } catch (const ExporterLockHeld& e) {
    exporterLock_.reset();
    v.reason = StartVerdict::kExportLocked;
    v.exitCode = service::kExitAlreadyRunning;
    v.error = e.what();
    return false;
  }
  log_.Log("Export lock taken: " + exporterLock_->Guarded());
  return true;
}

}  // namespace jvr::shell
