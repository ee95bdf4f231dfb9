/*
 * Takes one queued package file through its stages. Parse reads emitent and filial from the name,
 * then loads the emitent's settings and the download priority. Process moves the file to Temp and
 * makes a work folder. It then decrypts when the extension is .dat, unpacks, and reads the order
 * file inside. Last, it runs one import job for each data file that file names, in order, and
 * files the package under Back. Process relies on Parse having run first, since it reads settings_
 * and the emitent numbers. Failures of the decrypt, read and import steps reach the caller as a
 * PackageFailure from ClassifyFailure, after the work folder is dropped.
 */
#include "exchange/webin/import/Package.h"
#include "platform/files/BareName.h"
#include "platform/files/FileMoves.h"

#include <fmt/format.h>

#include <chrono>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/package/PackageReader.h"
#include "exchange/common/settings/TTimeCounter.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/transfer/FileMoves.h"
#include "exchange/common/transfer/ReceivedPackageName.h"
#include "exchange/webin/import/ImportJob.h"
#include "exchange/webin/import/MainDataModule.h"
#include "platform/files/FolderText.h"
#include "platform/text/Utf8.h"

namespace jvr::webin {
namespace {

using importer::ClassifyFailure;
using importer::PackageFailure;
using Kind = PackageFailure::Kind;
namespace fs = std::filesystem;

// A data file named by the order file: a bare name of the package pattern, inside the work folder.
bool IsDataFileName(const std::string& name) {
  // Names that IsBareName refuses fail before the pattern test. The size test needs at least one
  // character between the prefix and the four characters of ".xml", so a name that is just the
  // prefix plus ".xml" fails.
  if (!files::IsBareName(name)) return false;
  return name.size() > archive::kYDExportPrefix.size() + 4 &&
         name.compare(0, archive::kYDExportPrefix.size(), archive::kYDExportPrefix) == 0 &&
         text::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".xml");
}

}  // namespace

TPackage::TPackage(fs::path folder, std::string fileName, fs::path importFolder, records::LoginSettings login,
                   log::LogCallback log)
    : log::LogSource(std::move(log)),
      fileName_(std::move(fileName)),
      currentFolder_(std::move(folder)),
      importFolder_(std::move(importFolder)),
      login_(login) {}

TPackage::~TPackage() = default;

std::string TPackage::Folder(const char* name) const { return files::WithSlash(importFolder_) + name + "/"; }

void TPackage::Parse(settings::TdmConnection& connection) {
  transfer::ReceivedPackageName name;
  try {
    // An unreadable name can never be fixed by a retry, so it becomes a permanent failure.
    name = transfer::ParseReceivedPackageName(fileName_, archive::kYDExportPrefix);
  } catch (const transfer::PackageNameError& e) {
    throw PackageFailure(Kind::Permanent, e.what());
  }
  emitent_ = name.emitent;
  filial_ = name.filial;
  try {
    // The settings are built in place, and any exception they raise, whatever its type, is sorted
    // by ClassifyFailure.
    settings_.emplace(static_cast<int>(emitent_), connection, filial_);
  } catch (...) {
    throw ClassifyFailure(std::current_exception());
  }
  try {
    // Only std::exception failures of the priority call are forgiven; the package then goes on
    // with priority 0.
    priority_ = TdmMainDataModule::GetEmitentDownloadOrder(connection, emitent_, filial_);
  } catch (const std::exception&) {
    Log("Priority is not set. Priority = 0");
    priority_ = 0;
    // A failed call inside an open unit of work must not poison the next step.
    if (connection.Connected() && connection.session().InTransaction()) connection.session().Rollback();
  }
}

void TPackage::Process(settings::TdmConnection& connection) {
  // The shared counter is cleared, so the figures logged at the end begin with this package.
  settings::TTimeCounter::Instance().Clear();
  const auto start = std::chrono::steady_clock::now();
  Log("-----------------------");
  Log("Processing of the packet " + fileName_ + " started");
  Log(fmt::format("Emitent: {} Filial: {}", emitent_, filial_));
  Log(fmt::format("Priority: {}", priority_));

  // These two run outside the try, so their failures leave this method unclassified; MoveToTemp
  // already throws PackageFailure itself.
  MoveToTemp();
  MakeWorkFolder();
  try {
    DecryptAndUnzip();
    ReadOrderList(connection);
    RunImports();
  } catch (...) {
    // The work folder is dropped before the rethrow, so the unpacked files are gone whatever the
    // failure.
    RemoveWorkFolder();
    throw ClassifyFailure(std::current_exception());
  }
  RemoveWorkFolder();
  // The file reaches Back only after every job has run; MoveTo's result is ignored, so a failed
  // move does not fail the package.
  MoveToBack();

  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  settings::TTimeCounter::Instance().Add("Package", elapsed.count());
  Log("-------------------------");
  Log("Processing of the packet " + fileName_ +
      "  completed: " + settings::TTimeCounter::Instance().FormatTime("Package"));
}

void TPackage::MoveToTemp() {
  const std::string temp = Folder("Temp");
  std::error_code ec;
  fs::create_directories(temp, ec);
  if (ec) throw PackageFailure(importer::FileSystemKind(ec), "Cannot create folder " + temp + ": " + ec.message());
  // The error code decides the failure's kind through FileSystemKind.
  ec = files::MoveFileReplacing(currentFolder_ / fileName_, fs::path(temp) / fileName_);
  if (ec) {
    throw PackageFailure(importer::FileSystemKind(ec),
                         fmt::format("Moving {} file error #{}", fileName_, files::ErrorNumber(ec)));
  }
  Log("File " + fileName_ + " moved to " + files::WithSlash(importFolder_) + "Temp", log::LogLevel::Detail);
  // From here on the file's location is Temp, which decryption, unpacking and the later moves
  // read.
  currentFolder_ = temp;
}

void TPackage::MakeWorkFolder() { workFolder_.emplace(importFolder_, logCallback()); }

void TPackage::RemoveWorkFolder() noexcept { workFolder_.reset(); }

void TPackage::DecryptAndUnzip() {
  // Encryption is judged by the extension alone, compared without case; it must agree with
  // useImportCrypt, or the package is refused permanently.
  const bool encrypted = text::EqualsNoCase(fs::path(fileName_).extension().string(), ".dat");
  const std::string owner = fmt::format("For emitent \"[{}, {}]\" ", emitent_, filial_);
  if (settings_->useImportCrypt() && !encrypted) {
    throw PackageFailure(Kind::Permanent, owner + "received uncrypted data when crypted expected");
  }
  if (!settings_->useImportCrypt() && encrypted) {
    throw PackageFailure(Kind::Permanent, owner + "received crypted data when uncrypted expected");
  }
  zipFile_ = currentFolder_ / fileName_;
  if (encrypted) {
    Log("Decripting file");
    // The envelope stays where it is until the package is filed, so an interrupted import finds
    // it again under the one name the order list knows.
    zipFile_ = workFolder_->Decrypt(currentFolder_ / fileName_, fmt::format("JVR_WEB_{}", settings_->emitentId()));
    Log("File was decrypted");
  }
  workFolder_->Unzip(zipFile_, archive::ArchivePassword(archive::PackageDirection::YDToWeb), fileName_);
  Log("File " + fileName_ + " unpacked in: " + files::WithSlash(workFolder_->path()), log::LogLevel::Detail);
}

void TPackage::ReadOrderList(settings::TdmConnection& connection) {
  const fs::path orderFile = workFolder_->path() / archive::kXmlOrderListName;
  if (!fs::exists(orderFile)) {
    throw PackageFailure(Kind::Permanent, "In file " + files::WithSlash(currentFolder_) + fileName_ + " not found " +
                                              std::string(archive::kXmlOrderListName));
  }
  package::PackageReader reader(orderFile);
  pugi::xml_node section;
  // Only NewData sections name data files; other sections are skipped, and so are non-element
  // children.
  while (reader.NextList(section)) {
    if (std::string_view(section.name()) != "NewData") continue;
    for (pugi::xml_node entry = section.first_child(); entry; entry = entry.next_sibling()) {
      if (entry.type() != pugi::node_element) continue;
      const std::string name = text::ToUtf8Lenient(entry.text().get());
      // One bad name refuses the whole package before any job runs, because jobs only start in
      // RunImports.
      if (!IsDataFileName(name)) {
        throw PackageFailure(Kind::Permanent,
                             "The order file of " + fileName_ + " names \"" + name + "\", which is no data file name");
      }
      // Every job shares this connection and the work folder path, and jobs are queued in the
      // order the file lists them.
      jobs_.push_back(
          MakeEmitentPackageImport(emitent_, name, workFolder_->path(), filial_, connection, login_, logCallback()));
    }
  }
  std::error_code ec;
  // The order file is removed once read; a failure to remove it is ignored.
  fs::remove(orderFile, ec);
}

void TPackage::RunImports() {
  while (!jobs_.empty()) {
    // The job is taken off the queue before it runs, so when it throws it is destroyed during
    // unwinding and the later jobs stay in jobs_ unrun.
    std::unique_ptr<ImportJob> job = std::move(jobs_.front());
    jobs_.pop_front();
    job->Import();
  }
}

bool TPackage::MoveTo(const char* folderName) {
  // When FileUnder answers nothing, currentFolder_ stays as it was and false is returned.
  const auto filed = transfer::FileUnder(currentFolder_ / fileName_, importFolder_, folderName, logCallback());
  if (!filed) return false;
  // currentFolder_ follows the file, so later moves and log lines name the right place.
  currentFolder_ = files::WithSlash(filed->parent_path());
  return true;
}

void TPackage::MoveToBack() { MoveTo("Back"); }

void TPackage::MoveToError() { MoveTo("Error"); }

void TPackage::ReturnToImportFolder() {
  std::error_code same;
  // Nothing is moved when the file already lies in the import folder; an error in the check gives
  // false and the move is tried.
  if (fs::equivalent(currentFolder_, importFolder_, same)) return;
  const std::error_code ec = files::MoveFileReplacing(currentFolder_ / fileName_, importFolder_ / fileName_);
  // A failed move is only logged, and currentFolder_ keeps pointing at Temp.
  if (ec) {
    LogError(fmt::format("Moving file error #{}", files::ErrorNumber(ec)));
    return;
  }
  Log(" File " + fileName_ + " moved to " + files::WithSlash(importFolder_));
  currentFolder_ = importFolder_;
}

}  // namespace jvr::webin
