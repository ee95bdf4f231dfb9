/*
 * Builds a zip archive from a list of regular files inside a target folder, using the password for
 * the entries' encryption. Every file is first described as a ZipEntry with its bare file name and
 * modification time, and its bytes are only read later while PendingArchive writes the entries.
 * The archive is then published under its final name. Any file that is not a regular file, and any
 * write or file-system error, gives an empty path. ZipFiles hands that path back through its out
 * parameter, while ZipFilesChecked reports only success.
 */
#include <ctime>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PendingArchive.h"
#include "exchange/common/archive/ZipArchive.h"
#include "platform/files/UniqueName.h"

namespace jvr::archive {
namespace {

namespace fs = std::filesystem;

// The entry of one file; its bytes are read while the archive is written.
bool DescribeEntry(const fs::path& file, ZipEntry& entry) {
  std::error_code ec;
  // A missing file, a directory or a failed status check all reject the whole list.
  if (!fs::is_regular_file(file, ec)) return false;
  entry.name = file.filename().string();
  entry.file = file;
  const auto modified = fs::last_write_time(file, ec);
  // When the write time cannot be read, the entry is stamped with the current time.
  entry.modified =
      ec ? std::time(nullptr) : std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(modified));
  return true;
}

fs::path MakeArchive(const std::vector<fs::path>& files, const fs::path& targetFolder, std::string_view password) {
  if (files.empty()) return {};
  // All files are checked before anything is written, so a bad file means no archive is started.
  std::vector<ZipEntry> entries(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!DescribeEntry(files[i], entries[i])) return {};
  }
  // Written beside its final name and published only when complete.
  try {
    PendingArchive archive(targetFolder, files.front(), password);
    for (const ZipEntry& entry : entries) archive.zip().AddEntry(entry);
    return archive.Publish();
  } catch (const ArchiveWriteError&) {
    return {};
  } catch (const fs::filesystem_error&) {
    return {};
  }
}

}  // namespace

void ZipFiles(const std::vector<fs::path>& files, const fs::path& targetFolder, fs::path& archivePath,
              std::string_view password) {
  archivePath.clear();
  // An empty archivePath means that no archive was made.
  archivePath = MakeArchive(files, targetFolder, password);
}

bool ZipFilesChecked(const std::vector<fs::path>& files, const fs::path& targetFolder, std::string_view password) {
  return !MakeArchive(files, targetFolder, password).empty();
}

}  // namespace jvr::archive
