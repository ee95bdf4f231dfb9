#include "exchange/common/transfer/FileMoves.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include <fmt/format.h>

namespace jvr {

std::error_code MoveFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target) noexcept {
  std::error_code ec;
  std::filesystem::rename(source, target, ec);
  if (!ec || ec != std::errc::cross_device_link) return ec;
  // Another file system: copy beside the target under a temporary name, then rename it into place,
  // so the target never holds half a file.
  std::filesystem::path temporary = target;
  temporary += ".part";
  std::filesystem::copy_file(source, temporary, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return ec;
  }
  std::filesystem::remove(source, ec);
  return ec;
}

bool FileIsSettled(const std::filesystem::path& file, std::chrono::milliseconds quiet) noexcept {
  if (file.extension() == ".part") return false;
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const auto changed =
      std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
  return std::chrono::system_clock::now() - changed >= quiet;
}

bool IsRegularFile(const std::filesystem::path& file) noexcept {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::filesystem::path> FileUnder(const std::filesystem::path& file, const std::filesystem::path& base,
                                               std::string_view folderName, const LogCallback& log) {
  std::string folder = base.string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  folder.append(folderName).append("/");
  const std::string name = file.filename().string();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec) ec = MoveFileReplacing(file, std::filesystem::path(folder) / name);
  if (ec) {
    LogError(log, fmt::format("Moving {} file error #{}", name, ErrorNumber(ec)));
    return std::nullopt;
  }
  LogMessage(log, "File " + name + " moved to " + folder, LogLevel::Detail);
  return std::filesystem::path(folder) / name;
}

bool IsDiskFull(int errorNumber) noexcept { return errorNumber == ENOSPC || errorNumber == EDQUOT; }

bool IsDiskFull(const std::error_code& ec) noexcept {
  return ec.category() == std::generic_category() || ec.category() == std::system_category() ? IsDiskFull(ec.value())
                                                                                             : false;
}

}  // namespace jvr
