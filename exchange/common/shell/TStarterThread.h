#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "exchange/common/log/Log.h"
#include "exchange/common/settings/TdmConnection.h"
#include "platform/service/StoppableThread.h"

namespace jvr::settings {
class TParamsStorage;
}  // namespace jvr::settings

namespace jvr::shell {

struct ServiceDefinition;

// The service version that the database version must begin with.
inline constexpr std::string_view kServiceVersion = "2.9.2.0";

// The start verdict of one run of the starter.
struct StartVerdict {
  enum Reason { kNone = 0, kWrongComputer = 1, kWrongVersion = 2, kExportLocked = 3 };
  bool mayStart = false;
  Reason reason = kNone;
  int exitCode = 0;   // when the starter failed or the export is locked: the exit status that fits
  std::string error;  // when the starter failed or the export is locked: its message
};

class ExporterLock;

// Connects on a connection of its own (retrying every 2 seconds until it connects or is asked to
// end), reads the exchange parameters and takes the verdict; when the service may start, an
// exporter's starter takes the export lock (refused: kExportLocked), then the start-up step runs.
// `onEnd` runs on the starter's thread when it ends; it should only post to the main thread.
// Terminate ends the connection wait at once and cancels a running statement.
class TStarterThread : private service::StoppableThread {
 public:
  TStarterThread(const ServiceDefinition& service, settings::TParamsStorage& params, std::filesystem::path home,
                 log::LogCallback log, std::function<void()> onEnd);
  ~TStarterThread() override;

  using StoppableThread::Start;
  using StoppableThread::Terminate;
  using StoppableThread::Terminated;
  using StoppableThread::WaitFor;

  // Read after the thread ended.
  [[nodiscard]] const StartVerdict& verdict() const noexcept { return verdict_; }
  // The export lock taken for an exporter that may start; null otherwise. Read after the thread ended.
  [[nodiscard]] const std::shared_ptr<ExporterLock>& exporterLock() const noexcept { return exporterLock_; }

  // The verdict's test alone.
  [[nodiscard]] static StartVerdict Decide(const std::string& registeredComputer, const std::string& computer,
                                           const std::string& dbVersion);

 private:
  const ServiceDefinition& service_;
  settings::TParamsStorage& params_;
  std::filesystem::path home_;
  log::LogSource log_;
  std::function<void()> onEnd_;
  settings::TdmConnection connection_;
  StartVerdict verdict_;
  std::shared_ptr<ExporterLock> exporterLock_;

  void Execute() override;
  void Failed(std::string_view what) noexcept override;
  void TakeVerdict();
  // False, with the verdict refused, when another exporter holds the lock.
  bool TakeExporterLock(StartVerdict& v);
  void WaitConnection();
  void End() noexcept;
};

}  // namespace jvr::shell
