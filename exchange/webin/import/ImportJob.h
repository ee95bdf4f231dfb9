#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "exchange/common/log/Log.h"
#include "exchange/common/records/ClientRecords.h"

namespace jvr::settings {
class TdmConnection;
}  // namespace jvr::settings

namespace jvr::webin {

// The import of one data file of a package into the web database.
class ImportJob {
 public:
  virtual ~ImportJob() = default;
  virtual void Import() = 0;
};

// Makes the import job for one data file (the package thread's shared connection does the work).
[[nodiscard]] std::unique_ptr<ImportJob> MakeEmitentPackageImport(long emitent, const std::string& fileName,
                                                                  const std::filesystem::path& workFolder, int filial,
                                                                  settings::TdmConnection& connection,
                                                                  const records::LoginSettings& login,
                                                                  log::LogCallback log);

}  // namespace jvr::webin
