/*
 * Runs the three threads of the web-in service. The sharing-folder checker moves settled package
 * files from the sharing folder into the import folder and queues each in the order list. The
 * package thread receives mail when due, recovers files from Temp and imports the queued packages
 * one by one over its own connection. The exchange checker only receives mail, on a fixed
 * interval. WebInSettings::From reads the parameters once, and each destructor stops and joins its
 * thread.
 */
#include "exchange/webin/import/WebInThreads.h"
#include "platform/files/FileMoves.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/transfer/FileMoves.h"
#include "exchange/common/transfer/ReceivedPackageName.h"
#include "exchange/webin/import/MainDataModule.h"
#include "exchange/webin/import/PackageManager.h"
#include "platform/files/FolderText.h"
#include "platform/text/Utf8.h"

namespace jvr::webin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

}  // namespace

// The package files of a folder: first the archives, then the envelopes, each in name order. Only
// regular files are taken; an entry of a package's name that is anything else (a link, a folder)
// is journalled once and left alone.
std::vector<fs::path> TCheckerSharingFolder::PackageFiles(const fs::path& folder) {
  // Archives come first, then envelopes. For prefixed names ending in 2.zip, 1.dat and 1.zip, the
  // order is 1.zip, 2.zip, 1.dat.
  std::vector<fs::path> zips, dats;
  // With the error_code overload, an unreadable folder gives no entries instead of throwing at
  // construction.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // rfind at position 0 is a prefix test: only names that begin with the export prefix are
    // taken.
    if (name.rfind(archive::kYDExportPrefix, 0) != 0) continue;
    const std::string ext = entry.path().extension().string();
    // The extension test ignores case, so .ZIP or .Dat count too.
    const bool zip = text::EqualsNoCase(ext, ".zip");
    if (!zip && !text::EqualsNoCase(ext, ".dat")) continue;
    if (!irregular_.Regular(entry.path(), logCallback())) continue;
    (zip ? zips : dats).push_back(entry.path());
  }
  irregular_.EndPass(folder);
  std::sort(zips.begin(), zips.end());
  std::sort(dats.begin(), dats.end());
  zips.insert(zips.end(), dats.begin(), dats.end());
  return zips;
}

WebInSettings WebInSettings::From(const settings::TParamsStorage& params) {
  WebInSettings s;
  s.sharingFolder = params.Text("FolderSharing");
  s.importFolder = params.Text("FolderWebImport");
  s.mailIntervalSeconds = params.Integer("IntervalWebInSrvc");
  s.pop3Enable = params.Flag("Pop3Enable");
  s.mailThreadSeparate = params.Flag("CheckEmailThreadSeparate");
  s.login.generateLogin = params.Flag("GenerateLogin");
  s.login.checkTrnExists = params.Flag("CheckTrnExists");
  s.login.cardGrNumToLoginFirm = params.Flag("CardGrNumToLoginFirm");
  s.login.generateLoginForFirm = params.Flag("GenerateLoginForFirm");
  // PasswordIsLogin is read as an integer, unlike the flags around it.
  s.login.passwordIsLogin = params.Integer("PasswordIsLogin");
  s.login.cardGrNumToLogin = params.Flag("CardGrNumToLogin");
  // Keeps the address, not a copy, so every copy of these settings refers to the same storage.
  s.params = &params;
  return s;
}

// ---------------------------------------------------------------- sharing folder

TCheckerSharingFolder::TCheckerSharingFolder(WebInSettings settings, log::LogCallback log)
    : WebInThread(std::move(settings), std::move(log)) {}

// The thread is asked to stop and joined before members such as irregular_ are destroyed under it.
TCheckerSharingFolder::~TCheckerSharingFolder() {
  Terminate();
  WaitFor();
}

void TCheckerSharingFolder::Queue(settings::TdmConnection& connection, const fs::path& file) {
  try {
    // Only a true result is journalled as queued; false journals nothing.
    if (TdmMainDataModule::AddFileToOrderList(connection, file)) Log(file.string() + " queued");
  } catch (const transfer::PackageNameError& e) {
    // A name that cannot be read can never be imported: filed under "Error" at once, so it
    // does not hold up the files after it.
    LogError(e.what());
    (void)transfer::FileUnder(file, settings_.importFolder, "Error", logCallback());
  }
}

void TCheckerSharingFolder::ScanImportFolder(settings::TdmConnection& connection) {
  for (const fs::path& file : PackageFiles(settings_.importFolder)) {
    // A file still being written is skipped here and is left for QueueStranded in a later pass.
    if (transfer::FileIsSettled(file, settings_.settleTime)) Queue(connection, file);
  }
}

void TCheckerSharingFolder::QueueStranded(settings::TdmConnection& connection) {
  for (const fs::path& file : PackageFiles(settings_.importFolder)) {
    if (!transfer::FileIsSettled(file, settings_.settleTime)) continue;
    // Checking the order list first keeps a file that already has an entry from being queued
    // twice.
    if (!TdmMainDataModule::FileInOrderList(connection, file)) Queue(connection, file);
  }
}

void TCheckerSharingFolder::Pass(settings::TdmConnection& connection) {
  // A file moved in an earlier pass whose queuing failed (the database went away meanwhile) is
  // queued first, before the later files of its issuer arrive behind it.
  QueueStranded(connection);
  MoveSharedFiles(connection);
}

void TCheckerSharingFolder::MoveSharedFiles(settings::TdmConnection& connection) {
  for (const fs::path& file : PackageFiles(settings_.sharingFolder)) {
    if (!transfer::FileIsSettled(file, settings_.settleTime)) continue;  // still being written: next pass
    const fs::path target = settings_.importFolder / file.filename();
    // An existing file of the same name in the import folder is replaced. If the move fails, the
    // file stays in the sharing folder and is tried again on the next pass.
    const std::error_code ec = files::MoveFileReplacing(file, target);
    if (ec) {
      LogError(fmt::format("Moving file error #{}", files::ErrorNumber(ec)));
      continue;
    }
    Log(file.string() + " moved to " + files::WithSlash(settings_.importFolder));
    // The file is queued under its new path in the import folder, since the source path no longer
    // exists.
    Queue(connection, target);
  }
}

void TCheckerSharingFolder::Execute() {
  // A failed start-up ends the thread before it connects.
  if (!StartUp([this] { MakeFolders(); })) return;
  settings::TdmConnection connection;
  if (!Connect(connection)) return;
  try {
    // A failed start-up scan is only journalled; the passes still run, and QueueStranded picks up
    // the files the scan missed.
    ScanImportFolder(connection);
  } catch (const std::exception& e) {
    LogError(e.what());
  }
  RunPasses(&connection, [&] { Pass(connection); });
}

// ---------------------------------------------------------------- package thread

TManagerPackageThread::TManagerPackageThread(WebInSettings settings, log::LogCallback log, MailReceiverFactory mail)
    : WebInThread(std::move(settings), std::move(log)), makeMail_(std::move(mail)) {}

TManagerPackageThread::~TManagerPackageThread() {
  Terminate();
  WaitFor();
}

void TManagerPackageThread::Execute() {
  // Unlike the checker, this thread connects before making folders and keeps connection_ as a
  // member for its whole life.
  if (!Connect(connection_)) return;
  Log("Connection: ok");
  std::unique_ptr<MailReceiver> mail;
  TPackageManager manager(settings_.importFolder, settings_.login, logCallback());
  manager.SetSettleTime(settings_.settleTime);
  if (!StartUp([&] {
        MakeFolders();
        // `mail` stays null when makeMail_ is empty, which skips the mail step in every pass.
        if (makeMail_) mail = makeMail_(StopToken());
        manager.CleanupTempDirs();
      })) {
    return;
  }
  RunPasses(&connection_, [&] {
    if (mail) ReceiveMailWhenDue(std::chrono::seconds(settings_.mailIntervalSeconds), [&] { mail->Receive(); });
    manager.RecoverTemp();
    // Packages are taken one at a time until none waits. A stop between two packages throws, which
    // ends the pass instead of draining the whole queue.
    while (manager.ProcessNext(connection_)) {
      if (Terminated()) throw std::runtime_error("Terminated");
    }
  });
}

// ---------------------------------------------------------------- mail thread

TExchangeChecker::TExchangeChecker(WebInSettings settings, log::LogCallback log, MailReceiverFactory mail)
    : WebInThread(std::move(settings), std::move(log)), makeMail_(std::move(mail)) {}

TExchangeChecker::~TExchangeChecker() {
  Terminate();
  WaitFor();
}

void TExchangeChecker::Execute() {
  // Waits a second first; a stop during the wait ends the thread.
  if (!Sleep(1000ms)) return;
  std::unique_ptr<MailReceiver> mail;
  if (!StartUp([&] {
        MakeFolders();
        // makeMail_ is called without a check, so this thread needs a non-empty factory.
        mail = makeMail_(StopToken());
      })) {
    return;
  }
  while (!Terminated()) {
    try {
      mail->Receive();
    } catch (const std::exception& e) {
      LogError(e.what());
    }
    // The interval is at least one second, so a setting of 0 or less waits 1s instead of spinning.
    if (!Sleep(std::chrono::seconds(std::max(settings_.mailIntervalSeconds, 1)))) return;
  }
}

}  // namespace jvr::webin
