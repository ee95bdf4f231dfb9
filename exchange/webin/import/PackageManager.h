#pragma once

#include <chrono>
#include <filesystem>

#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/log/Log.h"
#include "exchange/common/records/ClientRecords.h"

namespace jvr::settings {
class TdmConnection;
}  // namespace jvr::settings

namespace jvr::webin {

// Takes the queued packages of the import folder through import one at a time, in the order the
// web database gives.
class TPackageManager : public log::LogSource {
 public:
  static constexpr int kRetryLimit = importer::kRetryLimit;

  TPackageManager(std::filesystem::path importFolder, records::LoginSettings login, log::LogCallback log);

  // Once, when the package thread starts: removes the work folders ("$Temp_*") that an earlier run
  // left behind.
  void CleanupTempDirs();
  // Every pass: returns package files that an interrupted run left in "Temp" to the import folder,
  // where their still-queued entries find them again.
  void RecoverTemp();
  // Processes the next queued package; false when none waits.
  bool ProcessNext(settings::TdmConnection& connection);

  // How long a file must be left alone before it counts as complete (tests shorten it).
  void SetSettleTime(std::chrono::milliseconds quiet) noexcept { settle_ = quiet; }

 private:
  std::filesystem::path importFolder_;
  records::LoginSettings login_;
  std::chrono::milliseconds settle_{2000};

  void FileUnderError(settings::TdmConnection& connection, const std::string& entry, class TPackage& package,
                      const std::string& reason);
};

}  // namespace jvr::webin
