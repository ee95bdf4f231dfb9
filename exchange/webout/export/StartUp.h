#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/common/shell/ServiceDefinition.h"

namespace jvr::settings {
class TParamsStorage;
class TdmConnection;
}  // namespace jvr::settings

namespace jvr::webout {

// The folders of JVRWebOutSrvc: the work folder (FolderWebExport, relative to the home folder) with
// its "Outbox" and "Back", and the default sharing folder "<home>/Sharing".
struct WebOutFolders {
  std::filesystem::path work;
  std::filesystem::path defaultSharing;
};
[[nodiscard]] WebOutFolders ReadWebOutFolders(const settings::TParamsStorage& params,
                                              const std::filesystem::path& home);

// The start of JVRWebOutSrvc, before its threads run: what a run killed mid-export left goes. Its
// files in the work folder and the outbox are removed (delivery::ClearEarlierRun; never in a
// sharing folder), and the packages it registered and never finished are sent again at once by the
// repeat list rather than after an hour; a journal line names each.
void SettleEarlierRun(const shell::StartUpContext& context);

// The packages registered and never finished (a run killed, a pass stopped when the export lock was
// lost), sent again at once by the repeat list; their ids (ServiceDefinition::takeUnfinished).
[[nodiscard]] std::vector<std::string> TakeUnfinishedPackages(settings::TdmConnection& connection,
                                                              const shell::Writing& writing);

}  // namespace jvr::webout
