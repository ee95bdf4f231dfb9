#include "admin/common/config/FolderCheck.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "exchange/common/settings/TParamsStorage.h"

namespace jvr::admincommon {

std::optional<std::filesystem::path> ServiceFolder(std::string_view setting, const std::filesystem::path& home) {
  if (setting.empty()) return std::nullopt;
  try {
    return settings::ResolveFolderSetting("the folder", setting, home);
  } catch (const settings::SettingsError&) {
    return std::nullopt;
  }
}

bool CheckFolderWritable(std::string_view setting, const std::filesystem::path& home) {
  const auto folder = ServiceFolder(setting, home);
  if (!folder) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(*folder, ec)) return false;
  std::string probe = (*folder / ".jvr-write-check-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  return ::unlink(probe.c_str()) == 0;
}

}  // namespace jvr::admincommon
