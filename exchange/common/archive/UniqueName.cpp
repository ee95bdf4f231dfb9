/*
 * Finds free file names by appending a counter to the stem, and publishes a finished file onto one
 * without replacing anything, retrying when the chosen name is taken in the meantime.
 */
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "exchange/common/archive/ArchiveUtils.h"

namespace jvr {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxCounter = 1000;

bool Taken(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  // Any status other than not_found counts as taken, so dangling links and paths that cannot be
  // checked are avoided too.
  return status.type() != fs::file_type::not_found;
}

}  // namespace

fs::path GetUniqueFileName(const fs::path& path) {
  if (!Taken(path)) return path;
  const fs::path folder = path.parent_path();
  const std::string name = path.stem().string();
  const std::string extension = path.extension().string();
  for (int counter = 1; counter <= kMaxCounter; ++counter) {
    // For example, a taken "a.zip" leads to tries from "a1.zip" to "a1000.zip"; for "a.tar.zip"
    // the stem is "a.tar".
    fs::path candidate = folder / (name + std::to_string(counter) + extension);
    if (!Taken(candidate)) return candidate;
  }
  throw UniqueNameError("В папке " + folder.string() + "''содержится большое количество файлов!");
}

fs::path PartFileName(const fs::path& path) {
  fs::path part = path;
  part += ".part";
  return part;
}

fs::path PublishFile(const fs::path& written, const fs::path& wanted) {
  // After kMaxCounter + 2 attempts, no free name is assumed.
  for (int attempt = 0; attempt <= kMaxCounter + 1; ++attempt) {
    const fs::path target = GetUniqueFileName(wanted);
    // RENAME_NOREPLACE fails with EEXIST instead of overwriting a name taken since
    // GetUniqueFileName looked.
    if (::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
      // A file system without RENAME_NOREPLACE: a hard link never replaces either.
      if (::link(written.c_str(), target.c_str()) == 0) {
        ::unlink(written.c_str());
        return target;
      }
      error = errno;
    }
    if (error != EEXIST) {
      throw fs::filesystem_error("cannot publish file", written, target,
                                 std::error_code(error, std::generic_category()));
    }
    // The name was taken meanwhile: choose again.
  }
  throw UniqueNameError("В папке " + wanted.parent_path().string() + "''содержится большое количество файлов!");
}

}  // namespace jvr
