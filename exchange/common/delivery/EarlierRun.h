#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/log/Log.h"
#include "exchange/common/shell/ExportPass.h"

namespace jvr::delivery {

// Whether `name` is a file that an export of `direction` makes in its working folders: the archive
// of a package, its envelope or an old data file ("<prefix><issuer><filial>_<time>[N].zip|.dat|.xml"),
// finished or still being written ("<name>.part", or the temporary name of an envelope).
[[nodiscard]] bool IsExportWorkFile(std::string_view name, archive::PackageDirection direction);

// At the start of an exporting service, before it exports anything: removes what an earlier run
// that was killed mid-export left in the service's own working folders (`folders`: its work folder
// and outbox), that is its own package files only (IsExportWorkFile); one journal line per folder
// names them. Nothing else is touched: no other file, no subfolder ("Back" keeps the delivered
// packages), and no folder that is also one of `sharingFolders` (what lies there belongs to the
// reading side). A file that cannot be removed is journalled as an error. A step of the export pass:
// the folders are the export's, which another exporter may be clearing once the lock is lost.
void ClearEarlierRun(const shell::Writing& writing, const std::vector<std::filesystem::path>& folders,
                     archive::PackageDirection direction, const std::vector<std::filesystem::path>& sharingFolders,
                     const log::LogCallback& log);

}  // namespace jvr::delivery
