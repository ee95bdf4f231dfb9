#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "exchange/common/log/Log.h"
#include "exchange/common/settings/TdmConnection.h"

namespace jvr {
class TParamsStorage;
}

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
// when it ends; it should only post to the main thread.
class TStarterThread {
 public:
  TStarterThread(const ServiceDefinition& service, TParamsStorage& params, std::filesystem::path home, LogCallback log,
                 std::function<void()> onEnd);
  ~TStarterThread();
  TStarterThread(const TStarterThread&) = delete;
  TStarterThread& operator=(const TStarterThread&) = delete;

  void Start();
  // Asks it to end: the connection wait ends at once and a running statement is cancelled.
  void Terminate() noexcept;
  void WaitFor() noexcept;
  [[nodiscard]] bool Terminated() const noexcept;

  // Read after the thread ended.
  [[nodiscard]] const StartVerdict& verdict() const noexcept { return verdict_; }

  // The verdict's test alone.
  [[nodiscard]] static StartVerdict Decide(const std::string& registeredComputer, const std::string& computer,
                                           const std::string& dbVersion);

 private:
  const ServiceDefinition& service_;
  TParamsStorage& params_;
  std::filesystem::path home_;
  LogSource log_;
  std::function<void()> onEnd_;
  TdmConnection connection_;
  StartVerdict verdict_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool terminated_ = false;

  void Execute();
  void WaitConnection();
};

}  // namespace jvr::shell
