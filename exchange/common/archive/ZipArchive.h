#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace jvr::archive {

// One entry to write: its name inside the archive, its modification time and its bytes, taken
// from `file` when one is named (read in chunks, so memory stays flat whatever its size), else
// from `data`.
struct ZipEntry {
  std::string name;
  std::string data;
  std::time_t modified = 0;
  std::filesystem::path file;
};

// Writes a deflated archive with the traditional password encryption (none when the password is
// empty), every entry whole (ZipWriter). False on any failure; the caller removes the file.
[[nodiscard]] bool WriteZipArchive(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries,
                                   std::string_view password);

}  // namespace jvr::archive
