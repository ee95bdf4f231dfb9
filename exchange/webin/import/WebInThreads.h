#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "exchange/common/import/ImportThread.h"
#include "exchange/common/records/ClientRecords.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/shell/Worker.h"
#include "exchange/common/transfer/IrregularEntries.h"

namespace jvr::settings {
class TParamsStorage;
}  // namespace jvr::settings

namespace jvr::webin {

class MailReceiver;

// Makes the mail side of a thread; the token ends the waits of a running mail pass at a stop.
using MailReceiverFactory = std::function<std::unique_ptr<MailReceiver>(std::stop_token)>;

// What the web-in threads need of the service's settings, read once at start.
struct WebInSettings {
  std::filesystem::path sharingFolder;  // FolderSharing
  std::filesystem::path importFolder;   // FolderWebImport
  int mailIntervalSeconds = 0;          // IntervalWebInSrvc
  bool pop3Enable = false;
  bool mailThreadSeparate = false;  // CheckEmailThreadSeparate
  records::LoginSettings login;
  std::chrono::milliseconds settleTime{2000};  // how long an arriving file must be left alone

  // The service's settings, which outlive its threads: the connection data of every TdmConnection.
  const settings::TParamsStorage* params = nullptr;

  static constexpr const char* kApplicationName = "JVRWebInSrvc";

  [[nodiscard]] static WebInSettings From(const settings::TParamsStorage& params);
};

// A thread of the web-in service.
using WebInThread = importer::ServiceImportThread<WebInSettings>;

// Moves package files that arrive in the sharing folder into the import folder and queues each in
// the order list; at its start it queues the files already lying in the import folder.
class TCheckerSharingFolder : public WebInThread {
 public:
  TCheckerSharingFolder(WebInSettings settings, log::LogCallback log);
  ~TCheckerSharingFolder() override;

  // One pass (also used by the tests): the import folder's unqueued files, then the sharing folder.
  void Pass(settings::TdmConnection& connection);
  void MoveSharedFiles(settings::TdmConnection& connection);
  // The start-up scan: every package file of the import folder queued (again).
  void ScanImportFolder(settings::TdmConnection& connection);
  // Queues the package files of the import folder that have no entry in the order list.
  void QueueStranded(settings::TdmConnection& connection);

 protected:
  void Execute() override;

 private:
  transfer::IrregularEntries irregular_;  // entries journalled as no regular file

  std::vector<std::filesystem::path> PackageFiles(const std::filesystem::path& folder);
  void Queue(settings::TdmConnection& connection, const std::filesystem::path& file);
};

// Keeps the service's shared connection, receives mail when no separate mail thread does, and
// takes the queued packages through import one by one.
class TManagerPackageThread : public WebInThread {
 public:
  // `mail` is empty when this thread receives no mail.
  TManagerPackageThread(WebInSettings settings, log::LogCallback log, MailReceiverFactory mail);
  ~TManagerPackageThread() override;

 protected:
  void Execute() override;

 private:
  MailReceiverFactory makeMail_;
  settings::TdmConnection connection_;
};

// Receives mail on a thread of its own, one pass every IntervalWebInSrvc seconds.
class TExchangeChecker : public WebInThread {
 public:
  TExchangeChecker(WebInSettings settings, log::LogCallback log, MailReceiverFactory mail);
  ~TExchangeChecker() override;

 protected:
  void Execute() override;

 private:
  MailReceiverFactory makeMail_;
};

// One mail pass: accepted package letters' attachments saved into the sharing folder.
class MailReceiver {
 public:
  virtual ~MailReceiver() = default;
  virtual void Receive() = 0;
};

}  // namespace jvr::webin
