/*
 * Resolves a service's folder setting against the service's home, tests whether that folder takes
 * a new file, and makes the folder a default button gives. CheckFolderWritable builds on
 * ServiceFolder, so any setting the resolver refuses also counts as not writable.
 * MakeDefaultFolder works on its own and reports each failure as an exception carrying the
 * program's words.
 */
#include "admin/common/config/FolderCheck.h"

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "ComUnits/LangUtils.h"
#include "exchange/common/settings/TParamsStorage.h"

namespace jvr::admincommon {

std::optional<std::filesystem::path> ServiceFolder(std::string_view setting, const std::filesystem::path& home) {
  // An empty setting gives no folder, and the resolver is never called for it.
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
  // mkstemp rewrites the trailing six X's in the buffer and creates the file exclusively, so no
  // existing file is opened; this is why the string must be writable.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  // The folder counts as writable only when the probe can also be removed.
  return ::unlink(probe.c_str()) == 0;
}

std::filesystem::path MakeDefaultFolder(const std::string& home, std::string_view service, std::string_view subfolder,
                                        const DefaultFolderTexts& texts) {
  if (home.empty()) throw std::runtime_error(comunits::FillText(texts.notInstalled, {service}));
  const std::filesystem::path folder =
      subfolder.empty() ? std::filesystem::path(home) : std::filesystem::path(home) / subfolder;
  std::error_code ec;
  // The error_code overload does not throw, and a folder that already exists sets no error.
  std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error(comunits::FillText(texts.notCreated, {folder.string(), ec.message()}));
  return folder;
}

}  // namespace jvr::admincommon
