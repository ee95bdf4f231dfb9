/*
 * Test helpers that build archives through WriteZipArchive and inspect them with minizip's unzip
 * API. MakeZip turns name/data pairs into ZipEntry records and throws when writing fails; a null
 * password becomes empty. ForEachEntry walks every entry in the archive and hands its info and
 * name to a visitor. AllEntriesEncrypted and EntryNames are built on that walk, and FileCount
 * counts a folder's direct entries.
 */
#include "tests/zip/ZipHelpers.h"

#include <minizip/unzip.h>

#include <stdexcept>

#include "exchange/common/archive/ZipArchive.h"

namespace jvr::test {

void MakeZip(const std::filesystem::path& archive, const std::vector<std::pair<std::string, std::string>>& entries,
             const char* password) {
  std::vector<ZipEntry> list;
  for (const auto& [name, data] : entries) list.push_back(ZipEntry{name, data, 0, {}});
  if (!WriteZipArchive(archive, list, password ? password : "")) {
    throw std::runtime_error("cannot write " + archive.string());
  }
}

namespace {

template <typename Visit>
void ForEachEntry(const std::filesystem::path& archive, Visit visit) {
  unzFile unz = unzOpen64(archive.c_str());
  if (!unz) throw std::runtime_error("cannot open " + archive.string());
  // The loop stops at the first non-OK result, which is the end-of-list code once the last entry
  // has been visited.
  for (int rc = unzGoToFirstFile(unz); rc == UNZ_OK; rc = unzGoToNextFile(unz)) {
    unz_file_info64 info{};
    char name[512] = {};
    unzGetCurrentFileInfo64(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    visit(info, std::string(name));
  }
  unzClose(unz);
}

}  // namespace

bool AllEntriesEncrypted(const std::filesystem::path& archive) {
  bool all = true;
  // Bit 0 of the general-purpose flag marks an encrypted entry; an archive with no entries yields
  // true.
  ForEachEntry(archive, [&](const unz_file_info64& info, const std::string&) { all = all && (info.flag & 1) != 0; });
  return all;
}

std::vector<std::string> EntryNames(const std::filesystem::path& archive) {
  std::vector<std::string> names;
  ForEachEntry(archive, [&](const unz_file_info64&, const std::string& name) { names.push_back(name); });
  return names;
}

std::size_t FileCount(const std::filesystem::path& folder) {
  std::size_t count = 0;
  // Not recursive: each subfolder counts as one entry.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

}  // namespace jvr::test
