#include "exchange/ydin/import/PackageManager.h"
#include "platform/files/FileMoves.h"

#include <fmt/format.h>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/import/WorkFolder.h"
#include "exchange/common/transfer/FileMoves.h"
#include "exchange/ydin/import/EmitentPackageImport.h"
#include "platform/files/FolderText.h"
#include "platform/text/Utf8.h"

namespace jvr::ydin {
namespace {

namespace fs = std::filesystem;
using importer::PackageFailure;

// How the journal names the filing of a package under "Error", and of an envelope that cannot be
// decrypted.
constexpr std::string_view kFiledUnderError = "File {name} successfully moved to folder {folder}";
constexpr std::string_view kUndecryptedFiled = "File {name} moved to {base}Error";

// An envelope that cannot be decrypted: filed under "Error" with a line of its own.
class Undecryptable : public PackageFailure {
 public:
  explicit Undecryptable(const PackageFailure& failure) : PackageFailure(failure) {}
};

// The unpacked archive must hold exactly the data file its name promises, and nothing else.
void CheckArchiveEntries(const fs::path& workFolder, const fs::path& decrypted, const std::string& packageName,
                         const std::string& dataFile) {
  int entries = 0;
  bool found = false;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(workFolder, ec)) {
    if (entry.path() == decrypted) continue;
    ++entries;
    if (entry.path().filename() == dataFile) found = files::IsRegularFile(entry.path());
  }
  if (!found || entries != 1) {
    throw PackageFailure(PackageFailure::Kind::Permanent,
                         "In file " + packageName + " not found " + dataFile + " as its one entry");
  }
}

// The received file as it arrived: its name and the time it was written. Every attempt at the file
// finds the same; the package delivered again (under a new name, or the same name later) does not.
std::string Delivery(const fs::path& file) {
  std::error_code ec;
  const auto written = fs::last_write_time(file, ec);
  if (ec) return {};
  return fmt::format("{} {}", file.filename().string(), written.time_since_epoch().count());
}

}  // namespace

TPackageManager::TPackageManager(PackageManagerSettings settings, settings::TdmConnection& connection, int ownFilial,
                                 int ownEmitent, log::LogCallback log)
    : log::LogSource(std::move(log)),
      settings_(std::move(settings)),
      connection_(connection),
      ownFilial_(ownFilial),
      ownEmitent_(ownEmitent) {
  Log("Set DecimalSeparator: .", log::LogLevel::Detail);
}

void TPackageManager::CleanupTempDirs() { importer::CleanupWorkFolders(settings_.importFolder, logCallback()); }

bool TPackageManager::IsPackageFile(const std::string& name) const {
  if (name.rfind(archive::kWebExportPrefix, 0) != 0 || name.size() < 4) return false;
  return text::EqualsNoCase(std::string_view(name).substr(name.size() - 4), settings_.encrypted ? ".dat" : ".zip");
}

void TPackageManager::ScanImportFolder() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(settings_.importFolder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsPackageFile(name) || queue_.Contains(name)) continue;
    if (!irregular_.Regular(entry.path(), logCallback())) continue;
    if (!transfer::FileIsSettled(entry.path(), settings_.settleTime)) continue;  // still being written, or a link
    auto package = std::make_unique<TPackage>(name);
    try {
      package->ParseName(ownEmitent_, ownFilial_);
    } catch (const std::exception& e) {
      // A name that does not read or names another issuer can never be imported here.
      LogError(e.what());
      FileUnder(name, "Error");
      continue;
    }
    queue_.AddAndSort(std::move(package));
  }
  irregular_.EndPass(settings_.importFolder);
  if (ec) LogError("Cannot read folder " + settings_.importFolder.string() + ": " + ec.message());
}

bool TPackageManager::ProcessNext() {
  std::unique_ptr<TPackage> package = queue_.Take();
  if (!package) return false;
  const auto retry = retries_.find(package->fileName());
  if (retry != retries_.end() && settings_.clock() < retry->second.notBefore) {
    // It waits for its next attempt, and the packages after it wait with it.
    queue_.AddAndSort(std::move(package));
    return false;
  }
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(settings_.importFolder / package->fileName(), ec))) {
    retries_.erase(package->fileName());
    return true;  // taken away meanwhile
  }
  try {
    Process(*package);
  } catch (const Undecryptable& failure) {
    LogError(failure.what());
    retries_.erase(package->fileName());
    FileUnder(package->fileName(), "Error", kUndecryptedFiled);
    return true;
  } catch (...) {
    const PackageFailure failure = importer::ClassifyFailure(std::current_exception());
    Retry& r = retries_[package->fileName()];
    if (failure.countsAsAttempt()) ++r.attempts;
    if (failure.lengthensPause()) ++r.failures;
    const importer::FailureOutcome outcome = importer::JudgeFailure(failure, package->fileName(), r.attempts);
    LogError(outcome.line);
    if (outcome.fileUnderError) {
      retries_.erase(package->fileName());
      FileUnder(package->fileName(), "Error");
      return true;
    }
    r.notBefore = settings_.clock() + importer::PauseAfter(failure, r.failures);
    queue_.AddAndSort(std::move(package));
    return true;
  }
  retries_.erase(package->fileName());
  FileUnder(package->fileName(), "Back");
  return true;
}

void TPackageManager::Process(const TPackage& package) {
  const std::string& name = package.fileName();
  Log("-----------------------");
  Log("Processing of the packet " + name + " started");
  const fs::path file = settings_.importFolder / name;
  importer::WorkFolder work(settings_.importFolder, logCallback());
  fs::path archive = file;
  fs::path decrypted;
  if (settings_.encrypted) {
    Log("Decrypting exchange data files", log::LogLevel::Detail);
    try {
      decrypted = archive = work.Decrypt(file, kYDInContainer);
    } catch (const PackageFailure& failure) {
      if (failure.transient()) throw;
      throw Undecryptable(failure);
    }
    Log("Exchange data files decrypted", log::LogLevel::Detail);
  }
  work.Unzip(archive, archive::ArchivePassword(archive::PackageDirection::WebToYD), name);
  // The unpack folder as the journal has always named it: without its delimiter.
  Log("File " + name + " successfully unpacked in: " + work.path().string(), log::LogLevel::Detail);
  std::error_code ignored;
  if (!decrypted.empty()) fs::remove(decrypted, ignored);
  CheckArchiveEntries(work.path(), decrypted, name, package.dataFileName());
  Log(files::WithSlash(work.path()) + package.dataFileName());

  TEmitentPackageImport job(ownEmitent_, connection_, package.dataFileName(), work.path(), ownFilial_,
                            settings_.options);
  job.SetLogCallback(logCallback());
  job.SetSetBased(settings_.setBased);
  job.SetDelivery(Delivery(file));
  job.Import();
}

void TPackageManager::FileUnder(const std::string& fileName, const char* folder, std::string_view filedLine) {
  if (filedLine.empty()) filedLine = std::string_view(folder) == "Error" ? kFiledUnderError : transfer::kFiledLine;
  (void)transfer::FileUnder(settings_.importFolder / fileName, settings_.importFolder, folder, logCallback(),
                            filedLine);
}

}  // namespace jvr::ydin
