#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "exchange/common/log/Log.h"

namespace jvr::importer {

// A package's own work folder, "<base>/$Temp_<time stamp>": decryption and unpacking happen in it,
// so the queued file stays where it is until the package is filed and an interrupted import finds
// it again. Only what this object created is ever removed (on Remove or destruction).
// Failures leave as PackageFailure.
class WorkFolder : public log::LogSource {
 public:
  WorkFolder(const std::filesystem::path& base, log::LogCallback log);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

  // Decrypts the ".dat" envelope into the work folder as "<name>.zip" and answers that path.
  // "Cannot decrypt data from file \"<name>\" : <reason>", permanent (waiting for room when the
  // disk is full).
  std::filesystem::path Decrypt(const std::filesystem::path& envelope, std::string_view container);
  // Unpacks the archive into the work folder. "Error while unpack file \"<name>\"", permanent
  // (waiting for room when the disk is full); `displayName` is the queued file's name.
  void Unzip(const std::filesystem::path& archive, std::string_view password, const std::string& displayName);

  void Remove() noexcept;

 private:
  std::filesystem::path path_;
};

// Removes the work folders ("$Temp_*") that an earlier run left under `base`.
void CleanupWorkFolders(const std::filesystem::path& base, const log::LogCallback& log);

// Returns the package files (those `isPackageFile` accepts) that an interrupted run left in
// `<importFolder>/Temp` to the import folder, once they have settled for `quiet`.
void RecoverTemp(const std::filesystem::path& importFolder,
                 const std::function<bool(const std::string&)>& isPackageFile, std::chrono::milliseconds quiet,
                 const log::LogCallback& log);

}  // namespace jvr::importer
