#pragma once

#include <filesystem>
#include <string>

namespace jvr::files {

// A folder as journal lines and composed paths write it: its text ending in "/".
[[nodiscard]] inline std::string WithSlash(const std::filesystem::path& folder) {
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

}  // namespace jvr::files
