#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace jvr::ydout {

// Zips the files like ZipFiles (bare entry names, deflate, traditional password encryption, the
// archive named after the first file with ".zip", made free by GetUniqueFileName and published
// without replacing anything), reading each file in chunks: memory stays flat however large the
// data file is. The archive's path, or empty when it could not be made (nothing is left behind).
[[nodiscard]] std::filesystem::path ZipFilesStreamed(const std::vector<std::filesystem::path>& files,
                                                     const std::filesystem::path& targetFolder,
                                                     std::string_view password);

}  // namespace jvr::ydout
