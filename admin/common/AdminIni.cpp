#include "admin/common/AdminIni.h"

#include <sys/stat.h>

#include <cstdlib>

namespace jvr::admincommon {

std::filesystem::path AdminIniFileName(std::string_view fileName) {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    base = std::filesystem::current_path();
  }
  const auto folder = base / "jvr";
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
  }
  return folder / fileName;
}

}  // namespace jvr::admincommon
