#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/shell/Worker.h"

namespace jvr::importer {

// A thread of an import service (web-in, YD-in): a failure before its loop ends the service,
// which cannot work without it.
class ImportThread : public shell::ThreadWorker {
 public:
  using ThreadWorker::ThreadWorker;

  // How the thread ends the service when it cannot start (the shell's WorkerContext::endService).
  void SetEndService(std::function<void(std::string reason, int exitCode)> endService) {
    endService_ = std::move(endService);
  }

 protected:
  // Runs what the thread needs before its loop. A failure ends the service with "Error: " + the
  // reason and exit code 78 (service::kExitConfig); false then, and the thread ends.
  bool StartUp(const std::function<void()>& steps);
  // Makes the folders when missing; throws std::runtime_error ("Cannot create folder ...").
  static void MakeFolders(std::initializer_list<std::filesystem::path> folders);
  // The thread's loop: `pass` about once a second until the thread is asked to end. `connection`,
  // when given, is opened again before each pass (asked to end meanwhile, the loop ends). A failing
  // pass is journalled and the next one runs.
  void RunPasses(settings::TdmConnection* connection, const std::function<void()>& pass);
  // A mail pass at the first call and then whenever `interval` has passed since the last one. Its
  // failure is journalled, so the import after it still runs.
  void ReceiveMailWhenDue(std::chrono::seconds interval, const std::function<void()>& receive);

 private:
  std::function<void(std::string, int)> endService_;
  std::optional<std::chrono::steady_clock::time_point> lastMail_;
};

// A thread of one import service with that service's settings, which name its sharing and its
// import folder, the service's connection data (`params`) and its `kApplicationName`.
template <class Settings>
class ServiceImportThread : public ImportThread {
 public:
  ServiceImportThread(Settings settings, log::LogCallback log)
      : ImportThread(std::move(log)), settings_(std::move(settings)) {}

 protected:
  Settings settings_;

  // The sharing and the import folder, made when missing.
  void MakeFolders() const { ImportThread::MakeFolders({settings_.sharingFolder, settings_.importFolder}); }
  // Gives `connection` the service's connection data and opens it; false when the thread was asked
  // to end meanwhile.
  bool Connect(settings::TdmConnection& connection) {
    settings_.params->SetupConnection(connection);
    connection.applicationName = Settings::kApplicationName;
    return WaitConnection(connection);
  }
};

}  // namespace jvr::importer
