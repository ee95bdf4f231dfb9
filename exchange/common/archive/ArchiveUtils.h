#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/UniqueName.h"

namespace jvr::archive {

// Zips the files (stored under their bare names, traditional zip password encryption) into
// <targetFolder>/<name of the first file>.zip, made free by files::GetUniqueFileName. `archivePath` is the
// archive's path, or empty when zipping failed; a failed zip leaves nothing behind. Throws
// files::UniqueNameError when no free name exists.
void ZipFiles(const std::vector<std::filesystem::path>& files, const std::filesystem::path& targetFolder,
              std::filesystem::path& archivePath, std::string_view password);
// The same; true when the archive was made.
bool ZipFilesChecked(const std::vector<std::filesystem::path>& files, const std::filesystem::path& targetFolder,
                     std::string_view password);

// How far an archive may unpack: at most `maxUnpackedSize` bytes in all, and at most `maxRatio`
// bytes per byte of the archive file.
struct UnpackLimits {
  std::uint64_t maxUnpackedSize = 0;
  std::uint64_t maxRatio = 0;
  // [LIMITS] MaxUnpackedMB and MaxUnpackRatio of the site settings (SiteSettingsError when unusable).
  [[nodiscard]] static UnpackLimits FromSiteSettings();
};

// The archive cannot be unpacked as it stands (damaged, wrong password, hostile names, beyond the
// limits); the message gives the reason.
class UnpackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Extracts every entry into the destination folder, replacing files of the same names. An archive
// with an entry that is not a bare file name (folders, "..", absolute paths), with a name twice,
// without entries, with more than 1000 entries, whose entries declare more than the limits allow
// or whose data does not match its declared size and CRC is refused whole with UnpackError;
// unpacking never writes more than the entries declare. Failures of the file system (no space
// left, a folder that cannot be written) throw std::filesystem::filesystem_error. Nothing is put
// under its name unless every entry extracted. Files are created with the process's umask.
void UnpackArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                   std::string_view password, const UnpackLimits& limits);

// The same with the limits of the site settings: true when everything was extracted, false on any
// failure. Never throws.
[[nodiscard]] bool UnzipFiles(const std::filesystem::path& archive, const std::filesystem::path& destination,
                              std::string_view password) noexcept;

}  // namespace jvr::archive
