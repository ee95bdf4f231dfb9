// The two deliveries of a package: into the shared folder that the web side watches, or by mail.
#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/mail/SmtpSender.h"
#include "exchange/ydout/export/PackageExport.h"

namespace jvr::ydout {

namespace fs = std::filesystem;

namespace {

int ErrorNumber(const std::error_code& ec) { return ec ? ec.value() : 0; }

void RequireFile(const fs::path& file, const std::string& shown) {
  if (!fs::exists(file)) throw ExportError("File " + shown + " not found ");
}

}  // namespace

std::string TEmitentPackageExport::FolderText(const fs::path& folder) const {
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

fs::path TEmitentPackageExport::MakeDeliveryFile(const fs::path& archiveFolder, bool uniqueEnvelope) {
  const ExportSettings& s = context_.settings;
  fs::path archive;
  ZipFiles({dataFile_, orderFile_}, archiveFolder, archive, s.archivePassword);
  if (archive.empty()) {
    LogError("Cannot make the archive of " + fileName_);
    return {};
  }
  deliveryFile_ = archive;
  if (!s.encrypt) return archive;

  Log("Crypting exchange data files");
  fs::path envelope = archive;
  envelope.replace_extension(".dat");
  if (uniqueEnvelope) envelope = GetUniqueFileName(envelope);
  std::string errorText;
  if (!EncryptFileForEmitent(archive, envelope, s.publicKeyHex, errorText, s.keyContainer)) {
    LogError("Cannot crypt data: " + errorText);
    std::error_code ignored;
    fs::remove(envelope, ignored);  // a half-written envelope; the archive goes with the leftovers
    return {};
  }
  deliveryFile_ = envelope;
  Log("Exchange data files crypted");
  std::error_code ec;
  if (!fs::remove(archive, ec) || ec) LogError(fmt::format("Cannot delete archive file. Error #{}", ErrorNumber(ec)));
  return envelope;
}

bool TEmitentPackageExport::SendToSharedFolder() {
  const ExportSettings& s = context_.settings;
  RequireFile(dataFile_, dataFile_.string());
  RequireFile(orderFile_, FolderText(s.exportFolder) + std::string(kXmlOrderListName));

  const fs::path file = MakeDeliveryFile(s.exportFolder, false);
  if (file.empty()) return false;

  // Written as "<name>.part" and then moved onto a free name, so the web side never takes a
  // half-copied file and no earlier package is replaced.
  const fs::path wanted = s.sharingFolder / file.filename();
  const fs::path part = PartFileName(wanted);
  fs::path target;
  std::error_code ec;
  fs::copy_file(file, part, fs::copy_options::overwrite_existing, ec);
  if (!ec) {
    try {
      target = PublishFile(part, wanted);
    } catch (const fs::filesystem_error& e) {
      ec = e.code();
    }
  }
  if (ec || target.empty()) {
    std::error_code ignored;
    fs::remove(part, ignored);
    LogError(fmt::format("Moving file error #{}", ErrorNumber(ec)));
    return false;
  }
  Log("Pack and send to: " + FolderText(s.sharingFolder) + target.filename().string() + " PackageID = " + packageId_);
  deliveryFile_.clear();  // delivered: it goes to Back or away, never with the leftovers
  if (s.saveToBackup) {
    MoveToBack(file, target);
  } else if (fs::remove(file, ec) && !ec) {
    Log("File " + file.filename().string() + " deleted from work directory");
  } else {
    LogError(fmt::format("Deleting{} error #{}", file.string(), ErrorNumber(ec)));
  }
  fs::remove(orderFile_, ec);
  return true;
}

bool TEmitentPackageExport::SendByMail() {
  const ExportSettings& s = context_.settings;
  RequireFile(dataFile_, dataFile_.string());
  if (!context_.sender) throw ExportError("No mail sender for the delivery by mail");

  const fs::path file = MakeDeliveryFile(outbox_, true);
  if (file.empty()) return false;

  const auto result = context_.sender->SendPackage(file.string(), s.recipient, s.filial, s.issuer, fileName_);
  Log("SendPackage mail " + file.string());
  const std::optional<TSendReport> report = result->Wait(s.mailWait, context_.stop);
  std::error_code ec;
  fs::remove(orderFile_, ec);
  if (!report) {
    LogError("No answer of the mail server for package " + packageId_);
    return false;
  }
  if (report->outcome != TSendOutcome::Sent) {
    LogError(fmt::format("The mail server did not accept package {}: {} {}", packageId_, report->code, report->text));
    return false;
  }
  deliveryFile_.clear();  // the sender moved it to Back
  return true;
}

void TEmitentPackageExport::MoveToBack(const fs::path& file, const fs::path& name) const {
  const fs::path back = file.parent_path() / "Back";
  const fs::path target = back / name.filename();
  std::error_code ec;
  fs::create_directories(back, ec);
  if (!ec) fs::rename(file, target, ec);
  if (ec == std::errc::cross_device_link) {
    ec.clear();
    fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::remove(file, ec);
  }
  if (ec) {
    LogError(fmt::format("Moving {} file error #{}", file.string(), ErrorNumber(ec)));
    return;
  }
  Log("File " + name.filename().string() + " moved to " + back.string(), LogLevel::Detail);
}

}  // namespace jvr::ydout
