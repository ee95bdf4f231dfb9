#include "exchange/webin/import/Package.h"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/package/PackageReader.h"
#include "exchange/common/settings/TTimeCounter.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/transfer/FileMoves.h"
#include "exchange/common/transfer/ReceivedPackageName.h"
#include "exchange/webin/import/ImportJob.h"
#include "exchange/webin/import/MainDataModule.h"
#include "exchange/webin/import/PackageFailure.h"
#include "platform/text/Utf8.h"

namespace jvr::webin {
namespace {

using Kind = PackageFailure::Kind;
namespace fs = std::filesystem;

std::string WithSlash(const fs::path& folder) {
  std::string s = folder.string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// A data file named by the order file: a bare name of the package pattern, inside the work folder.
bool IsDataFileName(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name == "." || name == "..") {
    return false;
  }
  return name.size() > kYDExportPrefix.size() + 4 && name.compare(0, kYDExportPrefix.size(), kYDExportPrefix) == 0 &&
         text::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".xml");
}

// A failure of the file system is transient; for want of room it waits however long that lasts.
Kind FileSystemKind(const std::error_code& ec) { return IsDiskFull(ec) ? Kind::DiskFull : Kind::Transient; }

}  // namespace

TPackage::TPackage(fs::path folder, std::string fileName, fs::path importFolder, records::LoginSettings login,
                   LogCallback log)
    : LogSource(std::move(log)),
      fileName_(std::move(fileName)),
      currentFolder_(std::move(folder)),
      importFolder_(std::move(importFolder)),
      login_(login) {}

TPackage::~TPackage() { RemoveWorkFolder(); }

std::string TPackage::Folder(const char* name) const { return WithSlash(importFolder_) + name + "/"; }

void TPackage::Parse(TdmConnection& connection) {
  ReceivedPackageName name;
  try {
    name = ParseReceivedPackageName(fileName_, kYDExportPrefix);
  } catch (const PackageNameError& e) {
    throw PackageFailure(Kind::Permanent, e.what());
  }
  emitent_ = name.emitent;
  filial_ = name.filial;
  try {
    settings_.emplace(static_cast<int>(emitent_), connection, filial_);
  } catch (...) {
    throw ClassifyFailure(std::current_exception());
  }
  try {
    priority_ = TdmMainDataModule::GetEmitentDownloadOrder(connection, emitent_, filial_);
  } catch (const std::exception&) {
    Log("Priority is not set. Priority = 0");
    priority_ = 0;
    // A failed call inside an open unit of work must not poison the next step.
    if (connection.Connected() && connection.session().InTransaction()) connection.session().Rollback();
  }
}

void TPackage::Process(TdmConnection& connection) {
  TTimeCounter::Instance().Clear();
  const auto start = std::chrono::steady_clock::now();
  Log("-----------------------");
  Log("Processing of the packet " + fileName_ + " started");
  Log(fmt::format("Emitent: {} Filial: {}", emitent_, filial_));
  Log(fmt::format("Priority: {}", priority_));

  MoveToTemp();
  MakeWorkFolder();
  try {
    DecryptAndUnzip();
    ReadOrderList(connection);
    RunImports();
  } catch (...) {
    RemoveWorkFolder();
    throw ClassifyFailure(std::current_exception());
  }
  RemoveWorkFolder();
  MoveToBack();

  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  TTimeCounter::Instance().Add("Package", elapsed.count());
  Log("-------------------------");
  Log("Processing of the packet " + fileName_ + "  completed: " + TTimeCounter::Instance().FormatTime("Package"));
}

void TPackage::MoveToTemp() {
  const std::string temp = Folder("Temp");
  std::error_code ec;
  fs::create_directories(temp, ec);
  if (ec) throw PackageFailure(FileSystemKind(ec), "Cannot create folder " + temp + ": " + ec.message());
  ec = MoveFileReplacing(currentFolder_ / fileName_, fs::path(temp) / fileName_);
  if (ec) {
    throw PackageFailure(FileSystemKind(ec), fmt::format("Moving {} file error #{}", fileName_, ErrorNumber(ec)));
  }
  Log("File " + fileName_ + " moved to " + WithSlash(importFolder_) + "Temp", LogLevel::Detail);
  currentFolder_ = temp;
}

void TPackage::MakeWorkFolder() {
  // A folder of this package's own: only what it created is ever removed again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = WithSlash(importFolder_) + "$Temp_" + PackageTimeStamp(std::chrono::system_clock::now());
    std::error_code ec;
    if (fs::create_directory(folder, ec)) {
      workFolder_ = folder;
      Log("Temp dir created " + WithSlash(workFolder_), LogLevel::Detail);
      return;
    }
    if (ec) {
      throw PackageFailure(FileSystemKind(ec), "Cannot create Temp dir! " + WithSlash(folder) + ": " + ec.message());
    }
  }
  throw PackageFailure(Kind::Transient, "Cannot create Temp dir! " + WithSlash(importFolder_) + "$Temp_");
}

void TPackage::RemoveWorkFolder() noexcept {
  if (workFolder_.empty()) return;
  std::error_code ec;
  fs::remove_all(workFolder_, ec);
  if (ec) LogError("Error cannot delete dir " + WithSlash(workFolder_) + ": " + ec.message());
  workFolder_.clear();
}

void TPackage::DecryptAndUnzip() {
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
    zipFile_ = workFolder_ / fs::path(fileName_).replace_extension(".zip");
    std::string error;
    const std::string container = fmt::format("JVR_WEB_{}", settings_->emitentId());
    errno = 0;
    if (!DecryptPackageFile(currentFolder_ / fileName_, zipFile_, container, error)) {
      // A full disk is no fault of the package: it waits for room.
      throw PackageFailure(IsDiskFull(errno) ? Kind::DiskFull : Kind::Permanent,
                           "Cannot decrypt data from file \"" + fileName_ + "\" : " + error);
    }
    Log("File was decrypted");
  }
  try {
    UnpackArchive(zipFile_, workFolder_, ArchivePassword(PackageDirection::YDToWeb), UnpackLimits::FromSiteSettings());
  } catch (const UnpackError& e) {
    throw PackageFailure(Kind::Permanent, "Error while unpack file \"" + fileName_ + "\": " + e.what());
  } catch (const fs::filesystem_error& e) {
    // A full disk is no fault of the package: it waits for room.
    if (IsDiskFull(e.code())) {
      throw PackageFailure(Kind::DiskFull, "Error while unpack file \"" + fileName_ + "\": " + e.code().message());
    }
    throw;
  }
  Log("File " + fileName_ + " unpacked in: " + WithSlash(workFolder_), LogLevel::Detail);
}

void TPackage::ReadOrderList(TdmConnection& connection) {
  const fs::path orderFile = workFolder_ / kXmlOrderListName;
  if (!fs::exists(orderFile)) {
    throw PackageFailure(Kind::Permanent, "In file " + WithSlash(currentFolder_) + fileName_ + " not found " +
                                              std::string(kXmlOrderListName));
  }
  package::PackageReader reader(orderFile);
  pugi::xml_node section;
  while (reader.NextList(section)) {
    if (std::string_view(section.name()) != "NewData") continue;
    for (pugi::xml_node entry = section.first_child(); entry; entry = entry.next_sibling()) {
      if (entry.type() != pugi::node_element) continue;
      const std::string name = text::ToUtf8Lenient(entry.text().get());
      if (!IsDataFileName(name)) {
        throw PackageFailure(Kind::Permanent,
                             "The order file of " + fileName_ + " names \"" + name + "\", which is no data file name");
      }
      jobs_.push_back(MakeEmitentPackageImport(emitent_, name, workFolder_, filial_, connection, login_, logCallback()));
    }
  }
  std::error_code ec;
  fs::remove(orderFile, ec);
}

void TPackage::RunImports() {
  while (!jobs_.empty()) {
    std::unique_ptr<ImportJob> job = std::move(jobs_.front());
    jobs_.pop_front();
    job->Import();
  }
}

bool TPackage::MoveTo(const char* folderName) {
  const auto filed = FileUnder(currentFolder_ / fileName_, importFolder_, folderName, logCallback());
  if (!filed) return false;
  currentFolder_ = WithSlash(filed->parent_path());
  return true;
}

void TPackage::MoveToBack() { MoveTo("Back"); }

void TPackage::MoveToError() { MoveTo("Error"); }

void TPackage::ReturnToImportFolder() {
  std::error_code same;
  if (fs::equivalent(currentFolder_, importFolder_, same)) return;
  const std::error_code ec = MoveFileReplacing(currentFolder_ / fileName_, importFolder_ / fileName_);
  if (ec) {
    LogError(fmt::format("Moving file error #{}", ErrorNumber(ec)));
    return;
  }
  Log(" File " + fileName_ + " moved to " + WithSlash(importFolder_));
  currentFolder_ = importFolder_;
}

}  // namespace jvr::webin
