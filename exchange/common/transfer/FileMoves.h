#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "exchange/common/log/Log.h"

namespace jvr {

// Moves a file onto `target`, replacing a file of that name; across file systems it copies and
// then removes the source. The error of the failed step, or none.
[[nodiscard]] std::error_code MoveFileReplacing(const std::filesystem::path& source,
                                                const std::filesystem::path& target) noexcept;

// Whether a file that arrived from outside is complete: a regular file (a link is never followed),
// no "<name>.part" that a writer is still filling, and it has not changed for `quiet` (a writer
// that is still busy keeps touching it). This stands in for taking the file exclusively on Windows.
[[nodiscard]] bool FileIsSettled(const std::filesystem::path& file,
                                 std::chrono::milliseconds quiet = std::chrono::milliseconds(2000)) noexcept;

// Whether the entry itself (not what a link points to) is a regular file. Only regular files are
// taken from the exchange folders: a link could lead the service to a file outside its folders.
[[nodiscard]] bool IsRegularFile(const std::filesystem::path& file) noexcept;

// Files a package under `base`/`folderName`/ ("Back", "Error"; made when missing), replacing a file
// of that name, and journals it: "File <name> moved to <base>/<folderName>/" (detail level), or
// "Error: Moving <name> file error #<n>". The new path, or none when it could not be moved.
std::optional<std::filesystem::path> FileUnder(const std::filesystem::path& file, const std::filesystem::path& base,
                                               std::string_view folderName, const LogCallback& log);

// Whether a failure is the file system running out of room (ENOSPC, EDQUOT): a retry may cure it,
// the package is not at fault.
[[nodiscard]] bool IsDiskFull(int errorNumber) noexcept;
[[nodiscard]] bool IsDiskFull(const std::error_code& ec) noexcept;

// The system error number of an error code, for journal lines such as "Moving file error #2".
[[nodiscard]] inline int ErrorNumber(const std::error_code& ec) noexcept { return ec.value(); }

}  // namespace jvr
