#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>

#include "exchange/common/mail/SmtpSender.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/shell/Worker.h"
#include "exchange/ydout/export/ExportCycle.h"
#include "exchange/ydout/export/ExportSettings.h"
#include "exchange/ydout/export/Schedule.h"

namespace jvr::settings {
class TParamsStorage;
}  // namespace jvr::settings

namespace jvr::ydout {

// A setting with which the worker cannot run; the service ends with the message.
class WorkerSetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the manager thread works from, built from one reading of the settings.
struct ManagerPlan {
  ExportSettings exportSettings;
  int scheduleType = 0;
  std::string timeList;
  long long waitSeconds = 0;                      // interval mode
  bool runFirst = false;                          // IsAutoStart = 1
  std::optional<mail::TSMTPSender::Config> mail;  // delivery by mail
};

// Builds the plan from the exchange parameters. `issuer` and `filial` are the own ones; `home` is
// the service's folder. Throws WorkerSetupError for a source type, client type, interval, unit or
// time list that the worker cannot run with.
[[nodiscard]] ManagerPlan MakeManagerPlan(const settings::TParamsStorage& params, int issuer, int filial,
                                          const std::filesystem::path& home);

// The worker of JVRYDOutSrvc: waits for the schedule or the interval and runs one new package
// and the repeated packages in every cycle (backing off while deliveries fail), on a database
// connection of its own.
class TManagerThread final : public shell::ThreadWorker {
 public:
  explicit TManagerThread(const shell::WorkerContext& context);
  ~TManagerThread() override;

 protected:
  void Execute() override;

 private:
  const shell::WorkerContext context_;  // a copy: the shell's own is gone after the start
  settings::TdmConnection connection_;
  std::optional<ManagerPlan> plan_;
  std::optional<TSchedule> schedule_;
  std::unique_ptr<mail::TSMTPSender> sender_;
  DeliveryBackoff backoff_;

  bool WaitNextRun();
  void Setup();
  void RunCycle(const shell::ExportPass& pass);
};

// The worker factory entry of the service program.
[[nodiscard]] std::unique_ptr<shell::ServiceWorker> MakeManagerThread(const shell::WorkerContext& context);

}  // namespace jvr::ydout
