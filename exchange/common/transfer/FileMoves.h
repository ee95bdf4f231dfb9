#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "exchange/common/log/Log.h"

namespace jvr::transfer {

// Whether a file that arrived from outside is complete: a regular file (a link is never followed),
// no "<name>.part" that a writer is still filling, and it has not changed for `quiet` (a writer
// that is still busy keeps touching it). This stands in for taking the file exclusively on Windows.
[[nodiscard]] bool FileIsSettled(const std::filesystem::path& file,
                                 std::chrono::milliseconds quiet = std::chrono::milliseconds(2000)) noexcept;

// The journal line of a filed package, as each service words it: "{name}" is the file's name,
// "{folder}" the folder it went to (with its slash), "{base}" the folder that holds that one (with
// its slash).
inline constexpr std::string_view kFiledLine = "File {name} moved to {folder}";

// Files a package under `base`/`folderName`/ ("Back", "Error"; made when missing), replacing a file
// of that name, and journals it with `filedLine` (detail level), or "Error: Moving <name> file
// error #<n>". The new path, or none when it could not be moved.
std::optional<std::filesystem::path> FileUnder(const std::filesystem::path& file, const std::filesystem::path& base,
                                               std::string_view folderName, const log::LogCallback& log,
                                               std::string_view filedLine = kFiledLine);

}  // namespace jvr::transfer
