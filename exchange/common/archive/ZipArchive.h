#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace jvr {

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
// empty). The zip container is minizip's; compression and encryption are done here, chunk by
// chunk, because the system's minizip build computes the encryption keys with a CRC table of the
// wrong width. False on any failure; the caller removes the file.
[[nodiscard]] bool WriteZipArchive(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries,
                                   std::string_view password);

}  // namespace jvr
