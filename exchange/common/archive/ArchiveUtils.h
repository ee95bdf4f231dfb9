#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jvr {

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

// Publishes a finished file: moves `written` (normally PartFileName of the wanted path) onto the
// free name that GetUniqueFileName chooses for `wanted`, never replacing a file; when that name was
// taken meanwhile, the next free one. Answers the final path. Throws std::filesystem::filesystem_error
// on failures of the file system, UniqueNameError when no name is free.
std::filesystem::path PublishFile(const std::filesystem::path& written, const std::filesystem::path& wanted);

// Zips the files (stored under their bare names, traditional zip password encryption) into
// <targetFolder>/<name of the first file>.zip, made free by GetUniqueFileName. `archivePath` is the
// archive's path, or empty when zipping failed; a failed zip leaves nothing behind. Throws
// UniqueNameError when no free name exists.
void ZipFiles(const std::vector<std::filesystem::path>& files, const std::filesystem::path& targetFolder,
              std::filesystem::path& archivePath, std::string_view password);
// The same; true when the archive was made.
bool ZipFilesChecked(const std::vector<std::filesystem::path>& files, const std::filesystem::path& targetFolder,
                     std::string_view password);

// Extracts every entry into the destination folder, replacing files of the same names. True only
// when the archive holds at least one entry and every entry was extracted with a matching CRC.
// An archive with an entry that is not a bare file name (folders, "..", absolute paths) or with a
// name twice is refused whole. Nothing is written unless every entry extracted. Never throws.
[[nodiscard]] bool UnzipFiles(const std::filesystem::path& archive, const std::filesystem::path& destination,
                              std::string_view password) noexcept;

}  // namespace jvr
