#pragma once

#include <filesystem>

#include "exchange/common/shell/ServiceDefinition.h"

namespace jvr::settings {
class TParamsStorage;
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

}  // namespace jvr::webout
