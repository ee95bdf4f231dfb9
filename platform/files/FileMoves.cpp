/*
 * Moves and checks files with POSIX and std::filesystem calls, reporting failures as error codes
 * or booleans instead of exceptions.
 */
#include "platform/files/FileMoves.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/files/UniqueName.h"

namespace jvr::files {

namespace fs = std::filesystem;

std::error_code MoveFileReplacing(const fs::path& source, const fs::path& target) noexcept {
  std::error_code ec;
  fs::rename(source, target, ec);
  // Success returns here too, as does any error other than a cross-device one.
  if (!ec || ec != std::errc::cross_device_link) return ec;
  // Another file system: copy beside the target under a temporary name, then rename it into place.
  const fs::path temporary = PartFileName(target);
  fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temporary, target, ec);
  // On failure the temporary copy is removed and the source is kept, so nothing is lost.
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return ec;
  }
  // The source goes only once the target is in place.
  fs::remove(source, ec);
  return ec;
}

bool IsRegularFile(const fs::path& file) noexcept {
  struct stat st {};
  // lstat, unlike stat, does not follow a link, so a link to a regular file is refused.
  return ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDiskFull(int errorNumber) noexcept { return errorNumber == ENOSPC || errorNumber == EDQUOT; }

bool IsDiskFull(const std::error_code& ec) noexcept {
  // Other categories never count as a full disk, since their numbers need not be errno values.
  return ec.category() == std::generic_category() || ec.category() == std::system_category() ? IsDiskFull(ec.value())
                                                                                             : false;
}

}  // namespace jvr::files
