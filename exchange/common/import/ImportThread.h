#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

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

 private:
  std::function<void(std::string, int)> endService_;
};

// A thread of one import service with that service's settings, which name its sharing and its
// import folder.
template <class Settings>
class ServiceImportThread : public ImportThread {
 public:
  ServiceImportThread(Settings settings, LogCallback log)
      : ImportThread(std::move(log)), settings_(std::move(settings)) {}

 protected:
  Settings settings_;

  // The sharing and the import folder, made when missing.
  void MakeFolders() const { ImportThread::MakeFolders({settings_.sharingFolder, settings_.importFolder}); }
};

}  // namespace jvr::importer
