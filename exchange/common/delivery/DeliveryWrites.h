#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "exchange/common/archive/PendingArchive.h"
#include "exchange/common/mail/SendResult.h"
#include "exchange/common/shell/ExportPass.h"

namespace jvr::mail {
class TSMTPSender;
}  // namespace jvr::mail

namespace jvr::delivery {

struct DeliveryTarget;

// The writes of a delivery where another exporter of the database may be working: a package's
// archive begun, zipped and published in the work folders, sealed, put into a sharing folder or
// handed to the mail server. Each takes the mark of a step of the export pass, so the delivery
// reaches none of them but inside a checked step; the delivery's other files include none of the
// writers they wrap.

// Begins the archive of `target`'s data file (archive::PendingArchive) in ArchiveFolder(target).
void BeginArchive(const shell::Writing& writing, const DeliveryTarget& target,
                  std::optional<archive::PendingArchive>& archive);
// Completes the archive and moves it onto its free name; the final path.
[[nodiscard]] std::filesystem::path PublishArchive(const shell::Writing& writing, archive::PendingArchive& archive);
// Zips the target's files into ArchiveFolder(target); `made` is empty when that failed.
void ZipPackage(const shell::Writing& writing, const DeliveryTarget& target, std::filesystem::path& made);
// Seals `archive` into `envelope` for the target's emitent; false (with `errorText`) when it failed.
[[nodiscard]] bool SealArchive(const shell::Writing& writing, const DeliveryTarget& target,
                               const std::filesystem::path& archive, const std::filesystem::path& envelope,
                               std::string& errorText);
// Copies `file` to `part` and publishes it onto a free name like `wanted`; the name, or empty with
// `error` set.
[[nodiscard]] std::filesystem::path CopyToSharingFolder(const shell::Writing& writing,
                                                        const std::filesystem::path& file,
                                                        const std::filesystem::path& part,
                                                        const std::filesystem::path& wanted, std::error_code& error);
// Hands `file` to the target's mail sender; the answer comes later.
[[nodiscard]] std::shared_ptr<mail::SendResult> MailPackage(const shell::Writing& writing, const DeliveryTarget& target,
                                                            const std::filesystem::path& file);

}  // namespace jvr::delivery
