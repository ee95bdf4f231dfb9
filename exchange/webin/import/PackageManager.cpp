#include "exchange/webin/import/PackageManager.h"

#include <fmt/format.h>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/transfer/FileMoves.h"
#include "exchange/webin/import/MainDataModule.h"
#include "exchange/webin/import/Package.h"
#include "exchange/webin/import/PackageFailure.h"

namespace jvr::webin {
namespace {

namespace fs = std::filesystem;

std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

bool IsPackageFile(const std::string& name) {
  if (name.rfind(kYDExportPrefix, 0) != 0) return false;
  const std::string ext = fs::path(name).extension().string();
  return ext == ".zip" || ext == ".dat";
}

}  // namespace

TPackageManager::TPackageManager(fs::path importFolder, records::LoginSettings login, LogCallback log)
    : LogSource(std::move(log)), importFolder_(std::move(importFolder)), login_(login) {}

void TPackageManager::CleanupTempDirs() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(importFolder_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("$Temp_", 0) != 0) continue;
    std::error_code removeError;
    fs::remove_all(entry.path(), removeError);
    if (removeError) LogError("Error cannot delete dir " + entry.path().string() + ": " + removeError.message());
  }
}

void TPackageManager::RecoverTemp() {
  const fs::path temp = importFolder_ / "Temp";
  std::error_code ec;
  if (!fs::is_directory(temp, ec)) return;
  for (const auto& entry : fs::directory_iterator(temp, ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsPackageFile(name) || !FileIsSettled(entry.path(), settle_)) continue;  // links are never settled
    const std::error_code moveError = MoveFileReplacing(entry.path(), importFolder_ / name);
    if (moveError) {
      LogError(fmt::format("Moving file error #{}", ErrorNumber(moveError)));
    } else {
      Log(" File " + name + " moved to " + importFolder_.string() + "/");
    }
  }
}

void TPackageManager::FileUnderError(TdmConnection& connection, const std::string& entry, TPackage& package,
                                     const std::string& reason) {
  LogError(reason);
  package.MoveToError();
  TdmMainDataModule::SetFileError(connection, entry, reason);
}

bool TPackageManager::ProcessNext(TdmConnection& connection) {
  const std::string entry = Trim(TdmMainDataModule::GetFirstFileFromOrderList(connection));
  if (entry.empty()) return false;
  const fs::path file(entry);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) {
    TdmMainDataModule::DelFileFromOrderList(connection, entry);
    return true;
  }
  if (!IsRegularFile(file)) {
    // A link could lead to a file outside the service's folders: neither read nor moved.
    const std::string reason = entry + " is no regular file: left alone";
    LogError(reason);
    TdmMainDataModule::SetFileError(connection, entry, reason);
    return true;
  }

  TPackage package(file.parent_path(), file.filename().string(), importFolder_, login_, logCallback());
  try {
    package.Parse(connection);
    package.Process(connection);
  } catch (const PackageFailure& failure) {
    if (!failure.transient()) {
      FileUnderError(connection, entry, package, failure.what());
      return true;
    }
    // A retry may cure it: the file waits in the import folder under its queued name.
    package.ReturnToImportFolder();
    if (!connection.Connected()) throw;
    const int attempts = TdmMainDataModule::PostponeFile(connection, entry, failure.what());
    if (attempts >= kRetryLimit && failure.kind() != PackageFailure::Kind::DiskFull) {
      FileUnderError(connection, entry, package, std::string(failure.what()) + "; retries exhausted");
    } else {
      LogError(fmt::format("{}; package {} is tried again later (attempt {} of {})", failure.what(),
                           package.fileName(), attempts, kRetryLimit));
    }
    return true;
  }
  TdmMainDataModule::DelFileFromOrderList(connection, entry);
  return true;
}

}  // namespace jvr::webin
