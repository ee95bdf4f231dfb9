/*
 * Reads the YD-in settings and runs the service's two threads. One moves settled package files
 * from the sharing folder into the import folder. The other connects to the database, learns the
 * own issuer, receives mail when POP3 is on, and feeds a TPackageManager. Both run StartUp first
 * and then RunPasses with a body per pass. The manager thread gives RunPasses its connection.
 * After each processed package it scans the import folder again, so files that arrived meanwhile
 * join the queue in date order before the next package is taken.
 */
#include "exchange/ydin/import/YDInThreads.h"
#include "platform/files/FileMoves.h"

#include <fmt/format.h>

#include <stdexcept>

#include "exchange/common/mail/AcceptedLetters.h"
#include "exchange/common/mail/Pop3Config.h"
#include "exchange/common/mail/Pop3Gateway.h"
#include "exchange/common/mail/SignedSubject.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/transfer/FileMoves.h"
#include "exchange/ydin/import/PackageManager.h"
#include "exchange/ydin/import/YDInDataModule.h"
#include "platform/files/FolderText.h"
#include "platform/text/Utf8.h"

namespace jvr::ydin {
namespace {

namespace fs = std::filesystem;

}  // namespace

// The POP3 settings are read only when POP3 is on. `settleTime` is not read and keeps its default
// of 2000 ms. The storage's address is kept, so the storage must outlive the settings.
YDInSettings YDInSettings::From(const settings::TParamsStorage& params) {
  YDInSettings s;
  s.sharingFolder = params.Text("FolderSharingYDIn");
  s.importFolder = params.Text("CFolderYDImport");
  s.encrypted = params.Flag("EnableImportEncrypt");
  s.exportDqv = params.Flag("ExportDQV");
  s.pop3Enable = params.Flag("Pop3EnableYDIn");
  s.mailIntervalSeconds = params.Integer("CIntervalYDInSrvc");
  if (s.pop3Enable) s.pop3 = mail::Pop3SettingsFrom(params);
  s.params = &params;
  return s;
}

TCheckerSharingFolder::TCheckerSharingFolder(YDInSettings settings, log::LogCallback log)
    : YDInThread(std::move(settings), std::move(log)) {}

// The thread is stopped and joined before members such as `irregular_` are destroyed.
TCheckerSharingFolder::~TCheckerSharingFolder() {
  Terminate();
  WaitFor();
}

void TCheckerSharingFolder::MoveSharedFiles() {
  // The extension follows the encryption flag, as in TPackageManager::IsPackageFile, so only files
  // the manager would queue are moved.
  const std::string_view ext = settings_.encrypted ? ".dat" : ".zip";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(settings_.sharingFolder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(archive::kWebExportPrefix, 0) != 0 || name.size() < ext.size() ||
        !text::EqualsNoCase(std::string_view(name).substr(name.size() - ext.size()), ext)) {
      continue;
    }
    if (!irregular_.Regular(entry.path(), logCallback())) continue;
    if (!transfer::FileIsSettled(entry.path(), settings_.settleTime)) continue;  // still being written: next cycle
    const fs::path target = settings_.importFolder / name;
    // A file of the same name in the import folder is replaced. After a failed move the file stays
    // where it is and is tried again on the next pass.
    const std::error_code moveError = files::MoveFileReplacing(entry.path(), target);
    if (moveError) {
      LogError(fmt::format("Moving file error #{}", files::ErrorNumber(moveError)));
      continue;
    }
    Log(files::WithSlash(settings_.sharingFolder) + name + " moved to folder " + target.string());
  }
  irregular_.EndPass(settings_.sharingFolder);
  // Files already moved in this pass stay moved; the read error surfaces only after the loop.
  if (ec) throw std::runtime_error("Cannot read folder " + settings_.sharingFolder.string() + ": " + ec.message());
}

void TCheckerSharingFolder::Execute() {
  // When StartUp fails, the thread ends without running any pass.
  if (!StartUp([this] { MakeFolders(); })) return;
  RunPasses(nullptr, [this] { MoveSharedFiles(); });
}

TManagerPackageThread::TManagerPackageThread(YDInSettings settings, log::LogCallback log)
    : YDInThread(std::move(settings), std::move(log)) {}

TManagerPackageThread::~TManagerPackageThread() {
  Terminate();
  WaitFor();
}

void TManagerPackageThread::Execute() {
  if (!Connect(connection_)) return;
  Log("Connection: ok");
  SelfEmitent self;
  try {
    // Without the own issuer the thread ends, since ParseName compares every package name against
    // it.
    self = TdmYDInDataModule::GetSelfEmitent(connection_.session());
  } catch (const std::exception& e) {
    LogError(e.what());
    return;
  }
  Log(fmt::format("Emitent = {} Filial = {}", self.emitent, self.filial));
  // `setBased` keeps its default of true, and the options carry the thread's journal callback and
  // the ExportDQV flag.
  PackageManagerSettings managerSettings;
  managerSettings.importFolder = settings_.importFolder;
  managerSettings.encrypted = settings_.encrypted;
  managerSettings.settleTime = settings_.settleTime;
  managerSettings.options = requests::RequestOptions{logCallback(), settings_.exportDqv};
  TPackageManager manager(managerSettings, connection_, self.filial, self.emitent, logCallback());
  std::unique_ptr<mail::TPop3Gateway> mail;
  if (!StartUp([&] {
        MakeFolders();
        // The gateway exists only when POP3 is on, so the pass below skips mail when `mail` is
        // null.
        if (settings_.pop3Enable) mail = MakeGateway();
        manager.CleanupTempDirs();
      })) {
    return;
  }
  RunPasses(&connection_, [&] {
    if (mail) {
      ReceiveMailWhenDue(std::chrono::seconds(settings_.mailIntervalSeconds),
                         [&] { mail->Receive(mail::kWebExportSubjectPrefix, StopToken()); });
    }
    // The loop ends when the queue is empty, when the oldest package waits for its retry, or when
    // the thread is stopped between packages.
    manager.ScanImportFolder();
    while (!Terminated() && manager.ProcessNext()) manager.ScanImportFolder();
  });
}

// One gateway for the thread's life: it saves the attachments of accepted letters straight into the
// import folder (complete files only, so a scan never takes half a file). The ids of accepted letters
// are kept in the home folder until the server has deleted them, so that a letter whose deletion
// was lost is not imported twice after a restart.
std::unique_ptr<mail::TPop3Gateway> TManagerPackageThread::MakeGateway() const {
  // Without a home folder the path of the accepted letters' ids stays empty.
  std::filesystem::path accepted;
  if (settings_.params && !settings_.params->home.empty()) {
    accepted = mail::AcceptedLetters::FileIn(settings_.params->home, mail::kWebExportSubjectPrefix);
  }
  return std::make_unique<mail::TPop3Gateway>(settings_.importFolder, settings_.pop3, std::string(), logCallback(),
                                              std::move(accepted));
}

}  // namespace jvr::ydin
