/*
 * Two helpers for packages that arrive in watched folders. FileIsSettled judges from lstat whether
 * a file is complete enough to read. FileUnder moves a file into a named subfolder of a base
 * folder and journals either the new place or the error.
 */
#include "exchange/common/transfer/FileMoves.h"

#include <sys/stat.h>

#include <string>

#include <fmt/format.h>

#include "platform/files/FileMoves.h"
#include "platform/files/FolderText.h"

namespace jvr::transfer {

bool FileIsSettled(const std::filesystem::path& file, std::chrono::milliseconds quiet) noexcept {
  // A file ending in .part is refused without touching the file system.
  if (file.extension() == ".part") return false;
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // With the default quiet of 2000 ms, a file last changed 1.5 s ago is not settled, while one
  // changed 2 s ago is.
  const auto changed =
      std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
  return std::chrono::system_clock::now() - changed >= quiet;
}

std::optional<std::filesystem::path> FileUnder(const std::filesystem::path& file, const std::filesystem::path& base,
                                               std::string_view folderName, const log::LogCallback& log,
                                               std::string_view filedLine) {
  std::string folder = files::WithSlash(base);
  folder.append(folderName).append("/");
  const std::string name = file.filename().string();
  std::error_code ec;
  // If the folder cannot be made, the move is skipped, and both failures end in the same error
  // line.
  std::filesystem::create_directories(folder, ec);
  if (!ec) ec = files::MoveFileReplacing(file, std::filesystem::path(folder) / name);
  if (ec) {
    log::LogError(log, fmt::format("Moving {} file error #{}", name, files::ErrorNumber(ec)));
    return std::nullopt;
  }
  log::LogMessage(log,
                  fmt::format(fmt::runtime(filedLine), fmt::arg("name", name), fmt::arg("folder", folder),
                              fmt::arg("base", files::WithSlash(base))),
                  log::LogLevel::Detail);
  return std::filesystem::path(folder) / name;
}

}  // namespace jvr::transfer
