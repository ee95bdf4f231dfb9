#pragma once

#include <filesystem>

#include "exchange/common/delivery/PackageDelivery.h"
#include "exchange/ydout/export/SectionPlan.h"

namespace jvr::ydout {

// Everything one export needs from the service's settings, read once by the manager thread: where
// its packages go (issuer, filial, SAVE_TO_BACKUP, TypeChange = 1, SMTPGet, FolderSharing,
// EnableExportEncrypt, ExportPublicKey as the web side's key, the YD-to-web archive password of the
// site settings, the mail wait) and what they hold.
struct ExportSettings : delivery::DeliveryRoute {
  ExportSettings() { keyContainer = "JVR_YD_EXPORT"; }

  int clientType = 0;                   // CLIENT_TYPE_EXPORT: 0 all, 1 firms, 2 private persons
  SourceData source = SourceData::All;  // SOURCE_DATA
  bool exportDqv = false;               // ExportDQV
  std::filesystem::path exportFolder;   // FolderExport
};

}  // namespace jvr::ydout
