#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "exchange/common/log/Log.h"
#include "exchange/common/requests/RequestRecord.h"
#include "exchange/common/transfer/IrregularEntries.h"
#include "exchange/ydin/import/PackageQueue.h"

namespace jvr::settings {
class TdmConnection;
}  // namespace jvr::settings

namespace jvr::ydin {

// The key container of the web-to-YD envelopes.
inline constexpr std::string_view kYDInContainer = "HYP_VT_SSTQJL";

struct PackageManagerSettings {
  std::filesystem::path importFolder;          // CFolderYDImport
  bool encrypted = false;                      // EnableImportEncrypt: ".dat" envelopes, else ".zip"
  std::chrono::milliseconds settleTime{2000};  // how long an arriving file must be left alone
  requests::RequestOptions options;            // the records' journal and ExportDQV
  bool setBased = true;                        // lists of plain upserts stored as one set each
  // The clock of the back-off; the tests move it on instead of waiting.
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
};

// Takes the received packages of the import folder through import, the oldest first. A package
// stays in the import folder until it is filed: under "Back" once imported, under "Error" at once
// when it can never be imported, with its reason in the journal. A failure that a retry may cure
// keeps it queued with a growing pause; the later packages wait behind it (each builds on the
// ones before). At the retry limit of its own failures it is filed under "Error" ("; retries
// exhausted"); the machine's failures (a lost connection, an unwritable folder, a full disk) are
// waited out however long they last, and another session's lock is met again at the next pass
// (importer::JudgeFailure, importer::PauseAfter).
class TPackageManager : public log::LogSource {
 public:
  TPackageManager(PackageManagerSettings settings, settings::TdmConnection& connection, int ownFilial, int ownEmitent,
                  log::LogCallback log);

  // Removes the work folders ("$Temp_*") that an earlier run left in the import folder.
  void CleanupTempDirs();
  // Queues the settled package files now in the import folder (an entry that is no regular file
  // is journalled once and left alone).
  void ScanImportFolder();
  // Processes the oldest queued package; false when none is due (the queue is empty, or its oldest
  // package waits for its next attempt).
  bool ProcessNext();

  [[nodiscard]] std::size_t Queued() const noexcept { return queue_.Count(); }

 private:
  struct Retry {
    int attempts = 0;  // failures of the package's own, which the retry limit counts
    int failures = 0;  // with the machine's, which the back-off counts (another session's lock is neither)
    std::chrono::steady_clock::time_point notBefore;
  };

  PackageManagerSettings settings_;
  settings::TdmConnection& connection_;
  int ownFilial_;
  int ownEmitent_;
  TPackageList queue_;
  transfer::IrregularEntries irregular_;  // entries journalled as no regular file
  std::map<std::string, Retry> retries_;  // file name -> its failures that a retry may cure

  [[nodiscard]] bool IsPackageFile(const std::string& name) const;
  void Process(const TPackage& package);
  // Files the package under "Back" or "Error", journalled with `filedLine` (by default, the line
  // of that folder).
  void FileUnder(const std::string& fileName, const char* folder, std::string_view filedLine = {});
};

}  // namespace jvr::ydin
