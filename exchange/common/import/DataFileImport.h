#pragma once

#include <filesystem>
#include <string>

#include "exchange/common/package/DateTime.h"
#include "exchange/common/package/FileDataFactory.h"

namespace pugi {
class xml_node;
}

namespace jvr::settings {
class TdmConnection;
}  // namespace jvr::settings

namespace jvr::package {
class DbTarget;
}  // namespace jvr::package

namespace jvr::importer {

// The import of one data file of a package, in either direction: the connection it imports on and
// what the package's header said. Freed, the job deletes its data file.
class DataFileImport : public package::TFileDataFactory {
 public:
  [[nodiscard]] const std::string& packageId() const noexcept { return packageId_; }

 protected:
  DataFileImport(std::filesystem::path workFolder, std::string fileName, settings::TdmConnection& connection)
      : TFileDataFactory(std::move(workFolder), std::move(fileName)), connection_(connection) {}

  // Journals that the package was imported before (the service stopped between the commit and the
  // filing of its file), so it is not imported again: a second import would answer again what was
  // answered, against what changed since.
  void LogImportedAlready() const { Log("Package " + packageId_ + " is imported already: it is not imported again"); }

  settings::TdmConnection& connection_;
  std::string packageId_;
  package::DateTime created_;
  std::string version_;
};

}  // namespace jvr::importer
