#include "exchange/common/delivery/EarlierRun.h"

#include <algorithm>
#include <regex>
#include <string>
#include <system_error>

namespace jvr::delivery {

namespace fs = std::filesystem;

namespace {

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

bool IsSharingFolder(const fs::path& folder, const std::vector<fs::path>& sharingFolders) {
  return std::any_of(sharingFolders.begin(), sharingFolders.end(),
                     [&](const fs::path& sharing) { return !sharing.empty() && SameFolder(folder, sharing); });
}

}  // namespace

bool IsExportWorkFile(std::string_view name, archive::PackageDirection direction) {
  // The prefix, issuer and filial, the creation time and a free-name counter, the extension, and
  // the name the file had while it was written (PartFileName, or AtomicFile's temporary name).
  static const std::regex kRest(R"(\d+_\d{17}\d*\.(zip|dat|xml)(\.part|\.\d+-\d+\.tmp)?)");
  const std::string_view prefix = archive::PackagePrefix(direction);
  if (!name.starts_with(prefix)) return false;
  const std::string rest(name.substr(prefix.size()));
  return std::regex_match(rest, kRest);
}

void ClearEarlierRun(const shell::Writing& /*writing*/, const std::vector<fs::path>& folders,
                     archive::PackageDirection direction, const std::vector<fs::path>& sharingFolders,
                     const log::LogCallback& log) {
  for (const fs::path& folder : folders) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec) || IsSharingFolder(folder, sharingFolders)) continue;
    std::vector<std::string> removed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code type;
      if (!it->is_regular_file(type) || it->is_symlink(type) || !IsExportWorkFile(name, direction)) continue;
      // A file that is gone already (its writer published or removed it meanwhile) needs no line.
      std::error_code gone;
      if (fs::remove(it->path(), gone))
        removed.push_back(name);
      else if (gone)
        log::LogError(log, "Cannot remove " + it->path().string() + " left by an earlier run: " + gone.message());
    }
    if (ec) log::LogError(log, "Cannot read " + folder.string() + ": " + ec.message());
    if (removed.empty()) continue;
    std::sort(removed.begin(), removed.end());
    const fs::path shown = folder.has_filename() ? folder : folder.parent_path();  // without its last "/"
    std::string line = "Files an earlier run left unfinished in " + shown.string() + " removed: ";
    for (std::size_t i = 0; i < removed.size(); ++i) line += (i == 0 ? "" : ", ") + removed[i];
    log::LogMessage(log, line);
  }
}

}  // namespace jvr::delivery
