#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "exchange/common/mail/SmtpSender.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/shell/Worker.h"
#include "exchange/webout/export/PackageExport.h"
#include "exchange/webout/export/RepeatedExports.h"

namespace jvr::webout {

inline constexpr const char* kThreadTerminatedText = "Thread terminated. Stop trying establish connection.";
inline constexpr const char* kVersionMismatchText = "Version of the service and the database do not match";

// What both threads of JVRWebOutSrvc hold: their own connection, data module and mail sender,
// and the folders of the settings. A stop ends a thread between two jobs.
class WebOutThread : public shell::ThreadWorker {
 public:
  explicit WebOutThread(const shell::WorkerContext& context, const char* applicationName);
  ~WebOutThread() override;

 protected:
  // Builds the mail sender, the data module and the folders from the settings.
  void Prepare();
  // Connects; false (with the journal line) when the thread was stopped meanwhile.
  bool Connect();
  // What the jobs of one export pass work with.
  [[nodiscard]] WebOutContext JobContext(const shell::ExportPass& pass);

  const shell::WorkerContext context_;
  settings::TdmConnection connection_;
  std::unique_ptr<TdmWebOutDataModule> data_;
  std::unique_ptr<mail::TSMTPSender> sender_;
  std::filesystem::path workFolder_;
  std::filesystem::path defaultSharingFolder_;
  bool saveToBackup_ = false;
};

// Every 3 s: one new-data package per emitent that has something to send.
class TManagerThread final : public WebOutThread {
 public:
  explicit TManagerThread(const shell::WorkerContext& context);
  ~TManagerThread() override;

  void CollectNewData(const shell::ExportPass& pass);
  void RunExports();

 protected:
  void Execute() override;

 private:
  std::vector<std::unique_ptr<TEmitentPackageExport>> jobs_;
};

// Every 5 s: the packages to send again, then the confirmations; ends when the web database's
// version is not this service's.
class TConfirmThread final : public WebOutThread {
 public:
  explicit TConfirmThread(const shell::WorkerContext& context);
  ~TConfirmThread() override;

  // The repeated packages whose wait after a failed delivery is over (RepeatedExports).
  void RunRepeatedExports(std::vector<std::unique_ptr<TEmitentRepeatedExport>>& jobs);
  void RunConfirmExports(std::vector<std::unique_ptr<TConfirmPackageExport>>& jobs);

 protected:
  void Execute() override;

 private:
  RepeatedExports repeated_;
};

}  // namespace jvr::webout
