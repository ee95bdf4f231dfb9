/*
 * Runs the two worker threads of the web-out service on a shared base. Prepare builds the folders,
 * the mail sender and the data module. Connect waits for the database. JobContext packs these with
 * the current export pass for the jobs. The manager thread collects and exports new-data jobs
 * every 3 s. The confirm thread first checks the web database's version, then every 5 s runs the
 * due repeated packages and then the confirmations. Each pass runs only when shell::MayExport
 * yields a pass.
 */
#include "exchange/webout/export/WorkerThreads.h"

#include <fmt/format.h>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/delivery/SenderConfig.h"
#include "exchange/common/mail/SignedSubject.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/shell/ExporterLock.h"
#include "exchange/webout/export/StartUp.h"

namespace jvr::webout {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kManagerPause{3000};
constexpr std::chrono::milliseconds kConfirmPause{5000};
constexpr std::chrono::milliseconds kConfirmDelay{1000};
constexpr std::string_view kServiceVersion = "2.9.2.0";

}  // namespace

WebOutThread::WebOutThread(const shell::WorkerContext& context, const char* applicationName)
    : ThreadWorker(context.log), context_(context) {
  // The application name is assigned after SetupConnection, so the name passed by the thread is
  // the one the connection keeps.
  context.params.SetupConnection(connection_);
  connection_.applicationName = applicationName;
}

WebOutThread::~WebOutThread() = default;

void WebOutThread::Prepare() {
  const settings::TParamsStorage& params = context_.params;
  const WebOutFolders folders = ReadWebOutFolders(params, context_.home);
  workFolder_ = folders.work;
  defaultSharingFolder_ = folders.defaultSharing;
  // create_directories leaves existing folders alone and throws when it cannot create one; Prepare
  // runs outside Execute's try, so that error leaves Execute.
  fs::create_directories(workFolder_);
  fs::create_directories(defaultSharingFolder_);
  saveToBackup_ = params.Flag("SAVE_TO_BACKUP");
  sender_ =
      std::make_unique<mail::TSMTPSender>(delivery::SenderConfig(params, workFolder_, mail::kWebExportSubjectPrefix,
                                                                 mail::BackLogStyle::NoBlankWithDelimiter),
                                          logCallback());
  data_ = std::make_unique<TdmWebOutDataModule>(connection_);
}

bool WebOutThread::Connect() {
  if (WaitConnection(connection_)) return true;
  LogError(kThreadTerminatedText);
  return false;
}

WebOutContext WebOutThread::JobContext(const shell::ExportPass& pass) {
  WebOutContext c{*data_, pass};
  c.workFolder = workFolder_;
  c.defaultSharingFolder = defaultSharingFolder_;
  c.sender = sender_.get();
  c.saveToBackup = saveToBackup_;
  c.archivePassword = archive::ArchivePassword(archive::PackageDirection::WebToYD);
  c.stop = StopToken();
  c.log = logCallback();
  return c;
}

TManagerThread::TManagerThread(const shell::WorkerContext& context) : WebOutThread(context, "JVRWebOutSrvc") {}

TManagerThread::~TManagerThread() {
  // The thread is stopped and joined before the jobs are cleared and the sender is stopped, so no
  // job is still exporting through the sender when it stops.
  Terminate();
  WaitFor();
  jobs_.clear();
  if (sender_) sender_->Stop();
}

void TManagerThread::CollectNewData(const shell::ExportPass& pass) {
  // Each pass starts from an empty list; a failed query is journalled and leaves the list empty,
  // so RunExports is skipped.
  jobs_.clear();
  try {
    jobs_ = GetNewDataPackages(JobContext(pass));
    if (!jobs_.empty()) Log(fmt::format("New data from {} emitters", jobs_.size()));
  } catch (const std::exception& e) {
    LogError(e.what());
    jobs_.clear();
  }
}

void TManagerThread::RunExports() {
  try {
    for (const auto& job : jobs_) {
      if (Terminated()) break;
      job->SetLogCallback(logCallback());
      job->Export();
    }
  } catch (...) {
    // The jobs are cleared on any exception too, so none of them outlives the pass whose
    // ExportPass its context carries.
    jobs_.clear();
    throw;
  }
  jobs_.clear();
}

void TManagerThread::Execute() {
  Prepare();
  if (!Connect()) return;
  Log("Connection: ok");
  while (!Terminated()) {
    try {
      if (!Connect()) break;
      // Only while the service holds its database's export lock.
      if (const std::optional<shell::ExportPass> pass = shell::MayExport(context_, connection_)) {
        CollectNewData(*pass);
        if (!jobs_.empty()) RunExports();
      }
    } catch (const std::exception& e) {
      LogErrorOnce(e, "new data  ");
    }
    if (!Sleep(kManagerPause)) break;
  }
}

TConfirmThread::TConfirmThread(const shell::WorkerContext& context) : WebOutThread(context, "JVRWebOutSrvc") {}

TConfirmThread::~TConfirmThread() {
  Terminate();
  WaitFor();
  if (sender_) sender_->Stop();
}

void TConfirmThread::RunRepeatedExports(std::vector<std::unique_ptr<TEmitentRepeatedExport>>& jobs) {
  for (const auto& job : jobs) job->SetLogCallback(logCallback());
  repeated_.Run(jobs, [this] { return Terminated(); });
}

void TConfirmThread::RunConfirmExports(std::vector<std::unique_ptr<TConfirmPackageExport>>& jobs) {
  for (const auto& job : jobs) {
    if (Terminated()) break;
    job->SetLogCallback(logCallback());
    job->Export();
    // Called for every exported job; an exception from Export skips it and ends the loop, and
    // Execute catches it.
    job->UpdConfirmSentStatus();
  }
}

void TConfirmThread::Execute() {
  // Work starts 1 s after the thread is launched; a stop during that wait ends the thread before
  // it connects.
  if (!Sleep(kConfirmDelay)) return;
  Prepare();
  if (!Connect()) return;
  try {
    const std::string version = GetWebDBVersion(*data_);
    // A prefix check: "2.9.2.0.1" passes, while "2.9.2" or an empty version (no row) fails,
    // because substr of a shorter string yields the whole string.
    if (version.substr(0, kServiceVersion.size()) != kServiceVersion) throw std::runtime_error(kVersionMismatchText);
  } catch (const std::exception& e) {
    LogError(e.what());
    connection_.Disconnect();
    return;
  }
  while (!Terminated()) {
    if (!Connect()) break;
    // Only while the service holds its database's export lock.
    if (const std::optional<shell::ExportPass> pass = shell::MayExport(context_, connection_)) {
      try {
        auto jobs = GetRepeatedPackages(JobContext(*pass));
        // Repeated packages go before the confirmations in each pass; each has its own try, so a
        // failure in one is journalled and the other still runs.
        RunRepeatedExports(jobs);
      } catch (const std::exception& e) {
        LogErrorOnce(e, "Repeated data ");
      }
      if (Terminated()) break;
      try {
        auto jobs = GetConfirmPackages(JobContext(*pass));
        RunConfirmExports(jobs);
      } catch (const std::exception& e) {
        LogErrorOnce(e, "Confirm data ");
      }
    }
    if (!Sleep(kConfirmPause)) break;
  }
  connection_.Disconnect();
}

}  // namespace jvr::webout
