#pragma once

#include <filesystem>
#include <functional>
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
  enum Reason { kNone = 0, kWrongComputer = 1, kWrongVersion = 2 };
  bool mayStart = false;
  Reason reason = kNone;
  int exitCode = 0;   // when the starter failed: the exit status that fits the failure
  std::string error;  // when the starter failed: its message
};

// Connects on a connection of its own (retrying every 2 seconds until it connects or is asked to
// end), reads the exchange parameters and takes the verdict. `onEnd` runs on the starter's thread
// when it ends; it should only post to the main thread. Terminate ends the connection wait at once
// and cancels a running statement.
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

  void Execute() override;
  void Failed(std::string_view what) noexcept override;
  void TakeVerdict();
  void WaitConnection();
  void End() noexcept;
};

}  // namespace jvr::shell
