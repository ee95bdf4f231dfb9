/*
 * Streams a package's data file straight into a zip entry while its lists are written, then adds
 * the extra entries and publishes the archive through the pass. A failure of the archive's file
 * becomes a journal line and an empty path; other exceptions pass on.
 */
#include "exchange/common/delivery/StreamedArchive.h"

#include <ctime>
#include <optional>
#include <string>

#include "exchange/common/delivery/DeliveryWrites.h"
#include "exchange/common/package/XMLGenerator.h"

namespace jvr::delivery {

namespace fs = std::filesystem;

fs::path WriteStreamedArchive(const DeliveryTarget& target, const package::PackageHeader& header,
                              const WriteData& write, std::vector<archive::ZipEntry> after,
                              const log::LogCallback& log) {
  // A failure of the archive's file is told apart from the lists' own: it may pass through a
  // mapper, which names itself in the message.
  std::optional<std::string> archiveFailure;
  try {
    std::optional<archive::PendingArchive> archive;
    target.pass.Write([&](const shell::Writing& writing) { BeginArchive(writing, target, archive); });
    archive::ZipWriter& zip = archive->zip();
    const std::time_t now = std::time(nullptr);
    zip.BeginEntry(target.packageName, now);
    {
      const auto data = package::TXMLGenerator::CreateStreamed(
          [&zip, &archiveFailure](std::string_view block) {
            try {
              zip.Write(block);
            } catch (const archive::ArchiveWriteError& e) {
              archiveFailure = e.what();
              throw;
            }
          },
          header);
      write(*data);
      data->SaveToFile();
    }
    zip.EndEntry();
    for (archive::ZipEntry& entry : after) {
      // A time of 0 means none was given, so the entry takes the data file's time.
      if (entry.modified == 0) entry.modified = now;
      zip.AddEntry(entry);
    }
    return target.pass.Write([&](const shell::Writing& writing) { return PublishArchive(writing, *archive); });
  } catch (const archive::ArchiveWriteError& e) {
    archiveFailure = e.what();
  } catch (const fs::filesystem_error& e) {
    archiveFailure = e.what();
  } catch (...) {
    if (!archiveFailure) throw;
  }
  log::LogError(log, "Cannot make the archive of " + target.packageName + ": " + *archiveFailure);
  return {};
}

}  // namespace jvr::delivery
