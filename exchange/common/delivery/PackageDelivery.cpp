/*
 * Delivers one package: MakeDeliveryFile zips the files when no archive was handed in and seals
 * the result when encryption is on. SendToSharedFolder then publishes it through a ".part" copy,
 * or SendByMail hands it to the mail sender and waits for the answer. Writes that may run against
 * another exporter go through target_.pass.Write. deliveryFile_ holds what still lies in the work
 * folders; the destructor removes it, so each successful path clears it first.
 */
#include "exchange/common/delivery/PackageDelivery.h"

#include <system_error>

#include <fmt/format.h>

#include "exchange/common/delivery/DeliveryWrites.h"
#include "platform/files/FileMoves.h"
#include "platform/files/FolderText.h"
#include "platform/files/UniqueName.h"

namespace jvr::delivery {

namespace fs = std::filesystem;

// Chosen by the route alone: byMail picks the outbox, and anything else picks the work folder.
const fs::path& ArchiveFolder(const DeliveryTarget& target) noexcept {
  return target.byMail ? target.outbox : target.workFolder;
}

// target_ is declared before deliveryFile_, so it is moved in first and deliveryFile_ reads the
// archive from it. An archive handed in is owned from construction and removed unless it is
// delivered.
PackageDelivery::PackageDelivery(DeliveryTarget target, log::LogCallback log)
    : log::LogSource(std::move(log)), target_(std::move(target)), deliveryFile_(target_.archive) {}

PackageDelivery::~PackageDelivery() { RemoveLeftovers(); }

void PackageDelivery::RemoveLeftovers() noexcept {
  // Errors are ignored so the destructor never throws; clearing makes a second call do nothing.
  std::error_code ignored;
  if (!deliveryFile_.empty()) fs::remove(deliveryFile_, ignored);
  deliveryFile_.clear();
}

void PackageDelivery::RequireFiles() const {
  // An empty archive means one is still to be zipped, so only an archive that was given must
  // exist.
  if (!target_.archive.empty() && !fs::exists(target_.archive)) {
    throw DeliveryError("File " + target_.archive.string() + " not found ");
  }
  for (const fs::path& file : target_.files) {
    if (!fs::exists(file)) throw DeliveryError("File " + file.string() + " not found ");
  }
}

bool PackageDelivery::Deliver() { return target_.byMail ? SendByMail() : SendToSharedFolder(); }

fs::path PackageDelivery::MakeDeliveryFile(bool uniqueEnvelope) {
  fs::path archive = target_.archive;
  // ZipPackage leaves the path of the archive it made in `archive`, or leaves it empty.
  if (archive.empty()) {
    target_.pass.Write([&](const shell::Writing& writing) { ZipPackage(writing, target_, archive); });
  }
  if (archive.empty()) {
    LogError("Cannot make the archive of " + target_.packageName);
    return {};
  }
  // Owned from here on, so a failure below still has the archive removed with the leftovers.
  deliveryFile_ = archive;
  if (!target_.encrypt) return archive;

  Log("Crypting exchange data files");
  fs::path envelope = archive;
  envelope.replace_extension(".dat");
  // A mail delivery asks for a free name, so an envelope already lying in the outbox is not
  // replaced.
  if (uniqueEnvelope) envelope = files::GetUniqueFileName(envelope);
  std::string errorText;
  const bool sealed = target_.pass.Write(
      [&](const shell::Writing& writing) { return SealArchive(writing, target_, archive, envelope, errorText); });
  if (!sealed) {
    LogError("Cannot crypt data: " + errorText);
    std::error_code ignored;
    fs::remove(envelope, ignored);  // a half-written envelope; the archive goes with the leftovers
    return {};
  }
  // The envelope is now the leftover to remove. A failure to delete the archive is only
  // journalled, because the envelope is what gets delivered.
  deliveryFile_ = envelope;
  Log("Exchange data files crypted");
  std::error_code ec;
  if (!fs::remove(archive, ec) || ec)
    LogError(fmt::format("Cannot delete archive file. Error #{}", files::ErrorNumber(ec)));
  return envelope;
}

bool PackageDelivery::SendToSharedFolder() {
  RequireFiles();
  const fs::path file = MakeDeliveryFile(false);
  if (file.empty()) return false;

  // Written as "<name>.part" and then moved onto a free name, so the other side never takes a
  // half-copied file and no earlier package is replaced.
  const fs::path wanted = target_.sharingFolder / file.filename();
  const fs::path part = files::PartFileName(wanted);
  std::error_code ec;
  const fs::path published = target_.pass.Write(
      [&](const shell::Writing& writing) { return CopyToSharingFolder(writing, file, part, wanted, ec); });
  if (ec || published.empty()) {
    std::error_code ignored;
    // Whatever part of the copy was written is dropped; the delivery file stays in deliveryFile_
    // and goes with the leftovers.
    fs::remove(part, ignored);
    LogError(fmt::format("Moving file error #{}", files::ErrorNumber(ec)));
    return false;
  }
  published_ = published;
  Log("Pack and send to: " + files::WithSlash(target_.sharingFolder) + published.filename().string() +
      " PackageID = " + target_.packageId);
  deliveryFile_.clear();  // delivered: it goes to Back or away, never with the leftovers
  if (target_.saveToBackup) {
    // Back keeps the file under the name it got in the sharing folder, which may differ from
    // `wanted`.
    MoveToBack(file, published, logCallback());
  } else if (fs::remove(file, ec) && !ec) {
    Log("File " + file.filename().string() + " deleted from work directory");
  } else {
    LogError(fmt::format("Deleting{} error #{}", file.string(), files::ErrorNumber(ec)));
  }
  return true;
}

bool PackageDelivery::SendByMail() {
  if (!target_.archive.empty() && !fs::exists(target_.archive)) {
    throw DeliveryError("File " + target_.archive.string() + " not found ");
  }
  if (!target_.files.empty() && !fs::exists(target_.files.front())) {
    throw DeliveryError("File " + target_.files.front().string() + " not found ");
  }
  if (!target_.sender) throw DeliveryError("No mail sender for the delivery by mail");
  std::error_code ignored;
  // Errors are ignored here; the outbox may be missing on a first run.
  fs::create_directories(target_.outbox, ignored);

  const fs::path file = MakeDeliveryFile(true);
  if (file.empty()) return false;

  const auto result =
      target_.pass.Write([&](const shell::Writing& writing) { return MailPackage(writing, target_, file); });
  Log("SendPackage mail " + file.string());
  // Waits at most mailWait, and less once stop is requested; an empty report means no answer came
  // in that time.
  const std::optional<mail::SendReport> report = result->Wait(target_.mailWait, target_.stop);
  if (!report) {
    LogError("No answer of the mail server for package " + target_.packageId);
    return false;
  }
  if (report->outcome != mail::SendOutcome::Sent) {
    // The server's answer usually starts with its code already: the code is written once.
    const std::string code = std::to_string(report->code);
    // For example, code 550 with the text "550 mailbox unavailable" is kept as it is, while the
    // text "mailbox unavailable" becomes "550 mailbox unavailable".
    const std::string answer = report->text.rfind(code, 0) == 0 ? report->text : code + " " + report->text;
    LogError(fmt::format("The mail server did not accept package {}: {}", target_.packageId, answer));
    return false;
  }
  deliveryFile_.clear();  // the sender moved it to Back
  return true;
}

void PackageDelivery::MoveToBack(const fs::path& file, const fs::path& name, const log::LogCallback& log) {
  // Back lies beside the file and is made when missing; the move is tried only when that
  // succeeded.
  const fs::path back = file.parent_path() / "Back";
  const fs::path target = back / name.filename();
  std::error_code ec;
  fs::create_directories(back, ec);
  if (!ec) ec = files::MoveFileReplacing(file, target);
  if (ec) {
    jvr::log::LogError(log, fmt::format("Moving {} file error #{}", file.string(), files::ErrorNumber(ec)));
    return;
  }
  log::LogMessage(log, "File " + name.filename().string() + " moved to " + back.string(), log::LogLevel::Detail);
}

}  // namespace jvr::delivery
