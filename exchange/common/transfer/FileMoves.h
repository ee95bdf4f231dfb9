#pragma once

#include <chrono>
#include <filesystem>
#include <system_error>

namespace jvr {

// Moves a file onto `target`, replacing a file of that name; across file systems it copies and
// then removes the source. The error of the failed step, or none.
[[nodiscard]] std::error_code MoveFileReplacing(const std::filesystem::path& source,
                                                const std::filesystem::path& target) noexcept;

// Whether a file that arrived from outside is complete: it is no "<name>.part" that a writer is
// still filling, and it has not changed for `quiet` (a writer that is still busy keeps touching it).
// This stands in for taking the file exclusively on Windows.
[[nodiscard]] bool FileIsSettled(const std::filesystem::path& file,
                                 std::chrono::milliseconds quiet = std::chrono::milliseconds(2000)) noexcept;

// The system error number of an error code, for journal lines such as "Moving file error #2".
[[nodiscard]] inline int ErrorNumber(const std::error_code& ec) noexcept { return ec.value(); }

}  // namespace jvr
