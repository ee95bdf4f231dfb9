#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "exchange/common/import/ImportThread.h"
#include "exchange/common/mail/MailSettings.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/shell/Worker.h"
#include "exchange/common/transfer/IrregularEntries.h"

namespace jvr::settings {
class TParamsStorage;
}  // namespace jvr::settings

namespace jvr::mail {
class TPop3Gateway;
}  // namespace jvr::mail

namespace jvr::ydin {

// What the YD-in threads need of the service's settings, read once at start.
struct YDInSettings {
  std::filesystem::path sharingFolder;         // FolderSharingYDIn
  std::filesystem::path importFolder;          // CFolderYDImport
  bool encrypted = false;                      // EnableImportEncrypt: ".dat" envelopes, else ".zip" archives
  bool exportDqv = false;                      // ExportDQV
  bool pop3Enable = false;                     // Pop3EnableYDIn
  int mailIntervalSeconds = 300;               // CIntervalYDInSrvc, in seconds as the administration program writes it
  mail::Pop3Settings pop3;                     // the mailbox, when pop3Enable
  std::chrono::milliseconds settleTime{2000};  // how long an arriving file must be left alone

  const settings::TParamsStorage* params = nullptr;  // the connection data

  static constexpr const char* kApplicationName = "JVRYDInSrvc";

  [[nodiscard]] static YDInSettings From(const settings::TParamsStorage& params);
};

// A thread of the YD-in service.
using YDInThread = importer::ServiceImportThread<YDInSettings>;

// Moves the package files that arrive in the sharing folder into the import folder once they are
// complete, every second. An entry of a package's name that is no regular file is journalled once
// and left alone.
class TCheckerSharingFolder : public YDInThread {
 public:
  TCheckerSharingFolder(YDInSettings settings, log::LogCallback log);
  ~TCheckerSharingFolder() override;
  void MoveSharedFiles();

 protected:
  void Execute() override;

 private:
  transfer::IrregularEntries irregular_;
};

// Keeps the service's connection, receives package letters into the import folder when POP3 is on,
// and takes the received packages through import, oldest first.
class TManagerPackageThread : public YDInThread {
 public:
  TManagerPackageThread(YDInSettings settings, log::LogCallback log);
  ~TManagerPackageThread() override;

 protected:
  void Execute() override;

 private:
  settings::TdmConnection connection_;

  [[nodiscard]] std::unique_ptr<mail::TPop3Gateway> MakeGateway() const;
};

}  // namespace jvr::ydin
