/*
 * Drives the order list for one import folder. ProcessNext takes the database's first entry,
 * checks that it names a regular file, and runs a TPackage through Parse and Process on the shared
 * connection. Success deletes the entry. A permanent failure files the package under Error and
 * marks the entry with the reason. A transient one returns the file to the import folder and
 * postpones the entry, unless JudgeFailure, given the attempt count, decides that it goes under
 * Error.
 */
#include "exchange/webin/import/PackageManager.h"
#include "platform/files/FileMoves.h"

#include <fmt/format.h>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/import/WorkFolder.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/transfer/FileMoves.h"
#include "exchange/webin/import/MainDataModule.h"
#include "exchange/webin/import/Package.h"

namespace jvr::webin {
namespace {

using importer::PackageFailure;

namespace fs = std::filesystem;

// A string of only whitespace gives empty; "  a.zip\n" gives "a.zip".
std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

bool IsPackageFile(const std::string& name) {
  // The prefix must stand at position 0; the extension compare is case-sensitive.
  if (name.rfind(archive::kYDExportPrefix, 0) != 0) return false;
  const std::string ext = fs::path(name).extension().string();
  return ext == ".zip" || ext == ".dat";
}

}  // namespace

TPackageManager::TPackageManager(fs::path importFolder, records::LoginSettings login, log::LogCallback log)
    : log::LogSource(std::move(log)), importFolder_(std::move(importFolder)), login_(login) {}

void TPackageManager::CleanupTempDirs() { importer::CleanupWorkFolders(importFolder_, logCallback()); }

void TPackageManager::RecoverTemp() { importer::RecoverTemp(importFolder_, IsPackageFile, settle_, logCallback()); }

void TPackageManager::FileUnderError(settings::TdmConnection& connection, const std::string& entry, TPackage& package,
                                     const std::string& reason) {
  LogError(reason);
  package.MoveToError();
  TdmMainDataModule::SetFileError(connection, entry, reason);
}

bool TPackageManager::ProcessNext(settings::TdmConnection& connection) {
  const std::string entry = Trim(TdmMainDataModule::GetFirstFileFromOrderList(connection));
  // An empty answer means nothing waits, and false tells the caller to stop asking.
  if (entry.empty()) return false;
  const fs::path file(entry);
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling link still counts as present; only an
  // entry with nothing at its path leaves the list.
  if (!fs::exists(fs::symlink_status(file, ec))) {
    TdmMainDataModule::DelFileFromOrderList(connection, entry);
    return true;
  }
  if (!files::IsRegularFile(file)) {
    // A link could lead to a file outside the service's folders: neither read nor moved.
    const std::string reason = entry + " is no regular file: left alone";
    LogError(reason);
    // The entry keeps the reason, so it is not offered again; the file itself is not moved.
    TdmMainDataModule::SetFileError(connection, entry, reason);
    return true;
  }

  // The package starts from the entry's own folder, which need not be importFolder_.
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
    // Without a connection the postponement cannot be recorded, so the failure is rethrown with
    // the file already back in the import folder.
    if (!connection.Connected()) throw;
    const int attempts = TdmMainDataModule::PostponeFile(connection, entry, failure.what(), failure.countsAsAttempt(),
                                                         failure.lengthensPause());
    const importer::FailureOutcome outcome = importer::JudgeFailure(failure, package.fileName(), attempts);
    if (outcome.fileUnderError) {
      FileUnderError(connection, entry, package, outcome.line);
    } else {
      LogError(outcome.line);
    }
    return true;
  }
  // Only a package that went through Parse and Process without a failure reaches this line.
  TdmMainDataModule::DelFileFromOrderList(connection, entry);
  return true;
}

}  // namespace jvr::webin
