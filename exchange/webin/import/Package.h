#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "exchange/common/import/WorkFolder.h"
#include "exchange/common/log/Log.h"
#include "exchange/common/records/ClientRecords.h"
#include "exchange/common/settings/TEmitentParamStorage.h"

namespace jvr::settings {
class TdmConnection;
}  // namespace jvr::settings

namespace jvr::webin {

class ImportJob;

// One package file taken from the order list, on its way through the import folder's folders:
// import folder -> "Temp" -> decrypted and unpacked in a work folder of its own -> imported ->
// "Back", or "Error" when it can never be imported. Failures leave as PackageFailure.
class TPackage : public log::LogSource {
 public:
  // `folder` and `fileName`: where the queued file lies; `importFolder` is the base of Temp, Back,
  // Error and the work folders.
  TPackage(std::filesystem::path folder, std::string fileName, std::filesystem::path importFolder,
           records::LoginSettings login, log::LogCallback log);
  ~TPackage();
  TPackage(const TPackage&) = delete;
  TPackage& operator=(const TPackage&) = delete;

  // Emitent and filial from the file name, the emitent's exchange settings, the download priority.
  void Parse(settings::TdmConnection& connection);
  // Temp, work folder, decryption and unpacking, the order file, the imports, Back. The work folder
  // is removed at the end whatever happened.
  void Process(settings::TdmConnection& connection);

  // The file back from "Temp" into the import folder (a package that waits for a retry).
  void ReturnToImportFolder();
  void MoveToBack();
  void MoveToError();

  [[nodiscard]] long emitent() const noexcept { return emitent_; }
  [[nodiscard]] int filial() const noexcept { return filial_; }
  [[nodiscard]] const std::string& fileName() const noexcept { return fileName_; }
  [[nodiscard]] const std::filesystem::path& currentFolder() const noexcept { return currentFolder_; }

 private:
  std::string fileName_;
  std::filesystem::path currentFolder_;
  std::filesystem::path importFolder_;
  records::LoginSettings login_;
  std::optional<importer::WorkFolder> workFolder_;  // none until made
  std::filesystem::path zipFile_;                   // the archive to unpack
  long emitent_ = 0;
  int filial_ = 0;
  std::optional<settings::TEmitentParamStorage> settings_;
  int priority_ = 0;
  std::deque<std::unique_ptr<ImportJob>> jobs_;

  [[nodiscard]] std::string Folder(const char* name) const;  // import folder + name + "/"
  void MoveToTemp();
  void MakeWorkFolder();
  void RemoveWorkFolder() noexcept;
  void DecryptAndUnzip();
  void ReadOrderList(settings::TdmConnection& connection);
  void RunImports();
  bool MoveTo(const char* folderName);
};

}  // namespace jvr::webin
