/*
 * Chooses free file names and moves finished files onto them without ever replacing an entry.
 * GetUniqueFileName only probes names, and MoveNoReplace does the non-replacing move. PublishFile
 * combines the two, and probes again when another writer takes the chosen name between the probe
 * and the move.
 */
#include "platform/files/UniqueName.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <cerrno>
#include <string>

namespace jvr::files {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxCounter = 1000;

bool Taken(const fs::path& path) {
  std::error_code ec;
  // symlink_status makes a dangling link count as taken. A status error other than not-found
  // yields file_type::none, so such a name also counts as taken.
  const fs::file_status status = fs::symlink_status(path, ec);
  return status.type() != fs::file_type::not_found;
}

[[noreturn]] void ThrowNoFreeName(const fs::path& folder) {
  throw UniqueNameError("В папке " + folder.string() + "''содержится большое количество файлов!");
}

}  // namespace

fs::path GetUniqueFileName(const fs::path& path) {
  if (!Taken(path)) return path;
  const fs::path folder = path.parent_path();
  const std::string name = path.stem().string();
  const std::string extension = path.extension().string();
  for (int counter = 1; counter <= kMaxCounter; ++counter) {
    // Example: for report.xml the candidates are report1.xml, report2.xml and so on; the number
    // goes between the stem and the extension.
    fs::path candidate = folder / (name + std::to_string(counter) + extension);
    if (!Taken(candidate)) return candidate;
  }
  ThrowNoFreeName(folder);
}

fs::path PartFileName(const fs::path& path) {
  fs::path part = path;
  part += ".part";
  return part;
}

std::error_code MoveNoReplace(const fs::path& from, const fs::path& to) noexcept {
  // With RENAME_NOREPLACE the call fails with EEXIST instead of overwriting `to`.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  int error = errno;
  if (error == EINVAL || error == ENOSYS) {
    // A file system without RENAME_NOREPLACE: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return {};
    }
    // A failing link (EEXIST when the name is taken) replaces the renameat2 error in the answer,
    // so PublishFile still sees file_exists.
    error = errno;
  }
  return std::error_code(error, std::generic_category());
}

fs::path PublishFile(const fs::path& written, const fs::path& wanted) {
  // There are 1002 attempts (0 through 1001), one more than the 1001 names GetUniqueFileName can
  // answer (the path itself plus counters 1 to 1000).
  for (int attempt = 0; attempt <= kMaxCounter + 1; ++attempt) {
    const fs::path target = GetUniqueFileName(wanted);
    const std::error_code ec = MoveNoReplace(written, target);
    if (!ec) return target;
    if (ec != std::errc::file_exists) throw fs::filesystem_error("cannot publish file", written, target, ec);
    // The name was taken meanwhile: choose again.
  }
  ThrowNoFreeName(wanted.parent_path());
}

}  // namespace jvr::files
