#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/shell/Journal.h"
#include "exchange/common/shell/ServiceDefinition.h"
#include "exchange/common/shell/TStarterThread.h"
#include "exchange/common/shell/Worker.h"

namespace jvr::service {
class MainLoop;
}

namespace jvr::shell {

// A start that failed before the starter ran: the message for syslog and the exit status.
class StartFailure : public std::runtime_error {
 public:
  StartFailure(const std::string& message, int exitCode) : std::runtime_error(message), exitCode_(exitCode) {}
  [[nodiscard]] int exitCode() const noexcept { return exitCode_; }

 private:
  int exitCode_;
};

// The service object shared by the four exchange services: start (Connection.ini, journal,
// starter), the workers made when the starter's verdict allows, and the ordered stop. Start,
// StarterTerminate and Stop run on the main thread, so a stop and the making of the workers never
// overlap: once the stop began, no worker is made.
class ExchangeService {
 public:
  ExchangeService(const ServiceDefinition& service, WorkerFactory factory, service::MainLoop& loop,
                  std::filesystem::path home, bool debug);
  ~ExchangeService();

  // Reads Connection.ini, opens the journal, writes the start lines and starts the starter.
  // Throws StartFailure.
  void Start();
  // Stops the starter, then each worker in the service's order, writes the stop message and ends
  // the main loop with `exitCode`. Later calls do nothing.
  void Stop(int exitCode);
  // From any thread: a journal line, syslog, then Stop(exitCode) on the main thread.
  void EndService(std::string reason, int exitCode);

  [[nodiscard]] Journal& journal() noexcept { return journal_; }
  [[nodiscard]] const settings::TParamsStorage& params() const noexcept { return params_; }

 private:
  const ServiceDefinition& service_;
  WorkerFactory factory_;
  service::MainLoop& loop_;
  std::filesystem::path home_;
  bool debug_;
  Journal journal_;
  settings::TParamsStorage params_;
  std::unique_ptr<TStarterThread> starter_;
  std::shared_ptr<ExporterLock> exporterLock_;  // an exporter's, from the starter's verdict to the stop
  std::vector<std::pair<std::string, std::unique_ptr<ServiceWorker>>> workers_;
  bool stopping_ = false;

  void ReadConnectionIni();
  void OpenJournal();
  void WriteConnectionLines();
  void DebugStart();
  void StarterTerminate();
  void StartWorkers();
  void Refuse(const std::string& message, int exitCode);
};

}  // namespace jvr::shell
