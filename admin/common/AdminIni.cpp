#include "admin/common/AdminIni.h"

#include <sys/stat.h>

#include "platform/files/ConfigFolder.h"

namespace jvr::admincommon {

// Builds an ini file's path in the user's configuration folder, creating that folder with
// owner-only permissions when it does not exist yet.
std::filesystem::path AdminIniFileName(std::string_view fileName) {
  const auto folder = files::UserConfigFolder();
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
  }
  return folder / fileName;
}

}  // namespace jvr::admincommon
