// The delivery of a package: the shared delivery of the exporting services, along this service's
// route, from its export folder.
#include "exchange/common/delivery/PackageDelivery.h"
#include "exchange/ydout/export/PackageExport.h"

namespace jvr::ydout {

bool TEmitentPackageExport::Deliver() {
  const ExportSettings& s = context_.settings;
  return delivery::DeliverPackage<ExportError>(
      {s, {{dataFile_, orderFile_}, packageId_, fileName_, s.exportFolder, outbox_}, context_.sender, context_.stop},
      logCallback());
}

}  // namespace jvr::ydout
