#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "exchange/ydout/export/SectionPlan.h"

namespace jvr::ydout {

// Everything one export needs from the service's settings, read once by the manager thread.
struct ExportSettings {
  int issuer = 0;
  int filial = 0;
  int clientType = 0;                   // CLIENT_TYPE_EXPORT: 0 all, 1 firms, 2 private persons
  SourceData source = SourceData::All;  // SOURCE_DATA
  bool exportDqv = false;               // ExportDQV
  bool saveToBackup = false;            // SAVE_TO_BACKUP
  bool byMail = false;                  // TypeChange = 1
  std::string recipient;                // SMTPGet
  std::filesystem::path exportFolder;   // FolderExport
  std::filesystem::path sharingFolder;  // FolderSharing
  bool encrypt = false;                 // EnableExportEncrypt
  std::string publicKeyHex;             // ExportPublicKey: the web side's key
  std::string keyContainer = "JVR_YD_EXPORT";
  std::string archivePassword;  // the YD-to-web archive password of the site settings
  // How long a mail delivery waits for the server's answer before the package counts as not sent.
  std::chrono::milliseconds mailWait{std::chrono::minutes(5)};
};

}  // namespace jvr::ydout
