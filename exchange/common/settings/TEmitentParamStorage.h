#pragma once

#include <string>

namespace jvr::settings {

class TdmConnection;

// The exchange settings of one emitent of the web database, read once when made: the
// import-encryption flag (web-in), the export-encryption flag and public-key text (web-out) and
// the emitent's web id. No row: flags off, id 0, key empty. Database errors pass unchanged.
class TEmitentParamStorage {
 public:
  TEmitentParamStorage(int emitent, TdmConnection& connection, int filial);

  [[nodiscard]] bool useImportCrypt() const noexcept { return useImportCrypt_; }
  [[nodiscard]] bool useExportCrypt() const noexcept { return useExportCrypt_; }
  [[nodiscard]] const std::string& exportKeyData() const noexcept { return exportKeyData_; }
  [[nodiscard]] int emitentId() const noexcept { return emitentId_; }

 private:
  bool useImportCrypt_ = false;
  bool useExportCrypt_ = false;
  std::string exportKeyData_;
  int emitentId_ = 0;
};

}  // namespace jvr::settings
