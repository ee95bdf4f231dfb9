#pragma once

#include <filesystem>
#include <system_error>

namespace jvr::files {

// Moves a file onto `target`, replacing a file of that name; across file systems it copies beside
// the target under "<target>.part", renames that into place (the target never holds half a file)
// and then removes the source. The error of the failed step, or none.
[[nodiscard]] std::error_code MoveFileReplacing(const std::filesystem::path& source,
                                                const std::filesystem::path& target) noexcept;

// Whether the entry itself (not what a link points to) is a regular file. Only regular files are
// taken from the exchange folders: a link could lead a service to a file outside its folders.
[[nodiscard]] bool IsRegularFile(const std::filesystem::path& file) noexcept;

// Whether a failure is the file system running out of room (ENOSPC, EDQUOT): a retry may cure it,
// the file is not at fault.
[[nodiscard]] bool IsDiskFull(int errorNumber) noexcept;
[[nodiscard]] bool IsDiskFull(const std::error_code& ec) noexcept;

// The system error number of an error code (0 for none), for journal lines such as
// "Moving file error #2".
[[nodiscard]] inline int ErrorNumber(const std::error_code& ec) noexcept { return ec ? ec.value() : 0; }

}  // namespace jvr::files
