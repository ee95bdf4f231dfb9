/*
 * Gives each package a fresh scratch folder under a base folder, named "$Temp_" plus a millisecond
 * stamp. It decrypts and unpacks the package there and deletes the folder and its contents on
 * Remove or destruction. File-system failures become PackageFailures: a full disk is DiskFull,
 * other creation failures are the machine's, and bad encryption or archive content is Permanent.
 * CleanupWorkFolders clears leftover "$Temp_" folders. RecoverTemp moves settled package files
 * from the import folder's Temp back into the import folder.
 */
#include "exchange/common/import/WorkFolder.h"
#include "platform/files/FileMoves.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/transfer/FileMoves.h"
#include "platform/files/FolderText.h"

namespace jvr::importer {
namespace {

namespace fs = std::filesystem;
using Kind = PackageFailure::Kind;

}  // namespace

WorkFolder::WorkFolder(const fs::path& base, log::LogCallback log) : log::LogSource(std::move(log)) {
  // The name carries milliseconds; when it is taken (two packages in one millisecond), the next one is tried.
  auto stamp = std::chrono::system_clock::now();
  // Up to 100 names, each one millisecond later than the last, are tried. create_directory answers
  // false without an error when the folder exists, so a taken name just moves on.
  for (int attempt = 0; attempt < 100; ++attempt, stamp += std::chrono::milliseconds(1)) {
    const fs::path folder = files::WithSlash(base) + "$Temp_" + archive::PackageTimeStamp(stamp);
    std::error_code ec;
    if (fs::create_directory(folder, ec)) {
      path_ = folder;
      Log("Temp dir created " + files::WithSlash(path_), log::LogLevel::Detail);
      return;
    }
    // Any real error, not a taken name, ends the search at once.
    if (ec) {
      throw PackageFailure(FileSystemKind(ec),
                           "Cannot create Temp dir! " + files::WithSlash(folder) + ": " + ec.message());
    }
  }
  // Reached only when all 100 names were taken.
  throw PackageFailure(Kind::Machine, "Cannot create Temp dir! " + files::WithSlash(base) + "$Temp_");
}

WorkFolder::~WorkFolder() { Remove(); }

void WorkFolder::Remove() noexcept {
  if (path_.empty()) return;
  std::error_code ec;
  // The error_code form never throws, so the noexcept destructor can call this.
  fs::remove_all(path_, ec);
  if (ec) LogError("Error cannot delete dir " + files::WithSlash(path_) + ": " + ec.message());
  // Cleared so a second Remove, or the destructor after Remove, does nothing.
  path_.clear();
}

fs::path WorkFolder::Decrypt(const fs::path& envelope, std::string_view container) {
  const std::string name = envelope.filename().string();
  // For example, "p.xml.enc" becomes "p.xml.zip" in the work folder, because only the last
  // extension is replaced.
  const fs::path archive = path_ / fs::path(name).replace_extension(".zip");
  std::string error;
  // Cleared so an errno left from earlier cannot mark a failed decrypt as a full disk.
  errno = 0;
  if (!crypto::DecryptPackageFile(envelope, archive, container, error)) {
    throw PackageFailure(files::IsDiskFull(errno) ? Kind::DiskFull : Kind::Permanent,
                         "Cannot decrypt data from file \"" + name + "\" : " + error);
  }
  return archive;
}

void WorkFolder::Unzip(const fs::path& archive, std::string_view password, const std::string& displayName) {
  try {
    // Other filesystem errors are rethrown as they stand, and ClassifyFailure sorts them as the
    // machine's.
    archive::UnpackArchive(archive, path_, password, archive::UnpackLimits::FromSiteSettings());
  } catch (const archive::UnpackError& e) {
    throw PackageFailure(Kind::Permanent, "Error while unpack file \"" + displayName + "\": " + e.what());
  } catch (const fs::filesystem_error& e) {
    // A full disk is no fault of the package: it waits for room.
    if (files::IsDiskFull(e.code())) {
      throw PackageFailure(Kind::DiskFull, "Error while unpack file \"" + displayName + "\": " + e.code().message());
    }
    throw;
  }
}

void CleanupWorkFolders(const fs::path& base, const log::LogCallback& log) {
  std::error_code ec;
  // With the error_code form, an unreadable base gives an empty loop rather than an exception.
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    // A prefix test: only names starting with "$Temp_" are removed.
    if (name.rfind("$Temp_", 0) != 0) continue;
    std::error_code removeError;
    fs::remove_all(entry.path(), removeError);
    if (removeError)
      log::LogError(log, "Error cannot delete dir " + entry.path().string() + ": " + removeError.message());
  }
}

void RecoverTemp(const fs::path& importFolder, const std::function<bool(const std::string&)>& isPackageFile,
                 std::chrono::milliseconds quiet, const log::LogCallback& log) {
  const fs::path temp = importFolder / "Temp";
  std::error_code ec;
  // With no Temp folder, nothing is moved.
  if (!fs::is_directory(temp, ec)) return;
  for (const auto& entry : fs::directory_iterator(temp, ec)) {
    const std::string name = entry.path().filename().string();
    if (!isPackageFile(name) || !transfer::FileIsSettled(entry.path(), quiet)) continue;  // links are never settled
    // A file of the same name already in the import folder is replaced.
    const std::error_code moveError = files::MoveFileReplacing(entry.path(), importFolder / name);
    if (moveError) {
      log::LogError(log, fmt::format("Moving file error #{}", files::ErrorNumber(moveError)));
    } else {
      log::LogMessage(log, " File " + name + " moved to " + importFolder.string() + "/");
    }
  }
}

}  // namespace jvr::importer
