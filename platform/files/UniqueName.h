#pragma once

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace jvr::files {

// GetUniqueFileName found no free name.
class UniqueNameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The path itself when no file exists there, else the first free <folder>/<name><N><ext> for
// N = 1 ... 1000. A pure choice: nothing is created. Throws UniqueNameError
// ("В папке " + folder + "''содержится большое количество файлов!") when all are taken.
[[nodiscard]] std::filesystem::path GetUniqueFileName(const std::filesystem::path& path);

// "<path>.part": where a writer puts a file that another program may be watching for.
[[nodiscard]] std::filesystem::path PartFileName(const std::filesystem::path& path);

// Moves `from` onto `to` unless something is there already (then the error is EEXIST); on a file
// system without RENAME_NOREPLACE through a hard link, which never replaces either.
[[nodiscard]] std::error_code MoveNoReplace(const std::filesystem::path& from,
                                            const std::filesystem::path& to) noexcept;

// Publishes a finished file: moves `written` (normally PartFileName of the wanted path) onto the
// free name that GetUniqueFileName chooses for `wanted`, never replacing a file; when that name was
// taken meanwhile, the next free one. Answers the final path. Throws std::filesystem::filesystem_error
// on failures of the file system, UniqueNameError when no name is free.
std::filesystem::path PublishFile(const std::filesystem::path& written, const std::filesystem::path& wanted);

}  // namespace jvr::files
