/*
 * Settles what an earlier run left, at service start. The folders and the sharing list are read
 * first. Then, only under an export pass, leftover files are cleared and the unfinished packages
 * are taken, and their ids are journalled in one line.
 */
#include "exchange/webout/export/StartUp.h"

#include <string>
#include <vector>

#include "exchange/common/delivery/EarlierRun.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/webout/export/DataModule.h"

namespace jvr::webout {

namespace fs = std::filesystem;

WebOutFolders ReadWebOutFolders(const settings::TParamsStorage& params, const fs::path& home) {
  constexpr settings::Key kExport = "FolderWebExport";
  // Only the work folder comes from the setting; the default sharing folder is "Sharing" under the
  // home folder, whatever the settings hold.
  return {settings::ResolveFolderSetting(kExport.name(), params.Text(kExport), home), home / "Sharing"};
}

std::vector<std::string> TakeUnfinishedPackages(settings::TdmConnection& connection, const shell::Writing& writing) {
  return TdmWebOutDataModule(connection).TakeUnfinishedPackages(writing);
}

void SettleEarlierRun(const shell::StartUpContext& context) {
  const WebOutFolders folders = ReadWebOutFolders(context.params, context.home);
  const TdmWebOutDataModule data(context.connection);
  std::vector<fs::path> sharing{folders.defaultSharing};
  for (const std::string& folder : data.SharingFolders()) sharing.emplace_back(folder);
  if (!context.pass) return;  // no export lock: neither the folders nor the registry are this process's
  context.pass->Write([&](const shell::Writing& writing) {
    delivery::ClearEarlierRun(writing, {folders.work, folders.work / "Outbox"}, archive::PackageDirection::WebToYD,
                              sharing, context.log);
  });
  // The ids are taken in a write of their own, which runs after the clearing write has finished.
  const std::vector<std::string> unfinished = context.pass->Write(
      [&](const shell::Writing& writing) { return TakeUnfinishedPackages(context.connection, writing); });
  if (unfinished.empty()) return;
  std::string line = "Packages an earlier run left unfinished, sent again now: ";
  // Ids are joined by ", " with no leading separator: ids "A" and "B" give "...sent again now: A,
  // B".
  for (std::size_t i = 0; i < unfinished.size(); ++i) line += (i == 0 ? "" : ", ") + unfinished[i];
  log::LogMessage(context.log, line);
}

}  // namespace jvr::webout
