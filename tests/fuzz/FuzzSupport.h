#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace jvr::fuzz {

// A folder of this fuzzing process's own (under TMPDIR), removed when the process ends.
[[nodiscard]] const std::filesystem::path& ScratchFolder();

// Writes the input into a file of the scratch folder and answers its path.
std::filesystem::path WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size);

// Removes everything inside `folder`, leaving the folder.
void EmptyFolder(const std::filesystem::path& folder);

}  // namespace jvr::fuzz
