/*
 * Thin wrappers that each take a Writing mark, left unused here, and forward to the archive,
 * crypto, file-publishing and mail code with the target's settings.
 */
#include "exchange/common/delivery/DeliveryWrites.h"

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/delivery/PackageDelivery.h"
#include "exchange/common/mail/SmtpSender.h"
#include "platform/files/UniqueName.h"

namespace jvr::delivery {

namespace fs = std::filesystem;

void BeginArchive(const shell::Writing& /*writing*/, const DeliveryTarget& target,
                  std::optional<archive::PendingArchive>& archive) {
  // emplace destroys any archive the optional already held before starting a new one in the
  // target's archive folder.
  archive.emplace(ArchiveFolder(target), target.packageName, target.archivePassword);
}

fs::path PublishArchive(const shell::Writing& /*writing*/, archive::PendingArchive& archive) {
  return archive.Publish();
}

void ZipPackage(const shell::Writing& /*writing*/, const DeliveryTarget& target, fs::path& made) {
  archive::ZipFiles(target.files, ArchiveFolder(target), made, target.archivePassword);
}

bool SealArchive(const shell::Writing& /*writing*/, const DeliveryTarget& target, const fs::path& archive,
                 const fs::path& envelope, std::string& errorText) {
  // Uses the overload that loads the key store from the site settings; any failure, a thrown one
  // included, ends up in errorText.
  return crypto::EncryptFileForEmitent(archive, envelope, target.publicKeyHex, errorText, target.keyContainer);
}

fs::path CopyToSharingFolder(const shell::Writing& /*writing*/, const fs::path& file, const fs::path& part,
                             const fs::path& wanted, std::error_code& error) {
  // An existing part file is overwritten; a copy failure comes back through `error` instead of
  // being thrown, and publishing is not tried.
  fs::copy_file(file, part, fs::copy_options::overwrite_existing, error);
  if (error) return {};
  try {
    // A filesystem_error from publishing is turned into the same error_code channel, so this
    // function reports failures without throwing them.
    return files::PublishFile(part, wanted);
  } catch (const fs::filesystem_error& e) {
    error = e.code();
    return {};
  }
}

std::shared_ptr<mail::SendResult> MailPackage(const shell::Writing& /*writing*/, const DeliveryTarget& target,
                                              const fs::path& file) {
  return target.sender->SendPackage(file.string(), target.recipient, target.filial, target.issuer, target.packageName);
}

}  // namespace jvr::delivery
