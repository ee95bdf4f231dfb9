// The delivery of a package: the shared delivery of the exporting services, along this service's
// route, from its export folder.
#include "exchange/common/delivery/PackageDelivery.h"
#include "exchange/ydout/export/PackageExport.h"

namespace jvr::ydout {

delivery::DeliveryTarget TEmitentPackageExport::Target() const {
  const ExportSettings& s = context_.settings;
  return delivery::DeliveryTarget{
      s, {{}, packageId_, fileName_, s.exportFolder, outbox_}, context_.sender, context_.stop, context_.pass};
}

bool TEmitentPackageExport::Deliver(delivery::DeliveryTarget target) {
  return delivery::DeliverPackage<ExportError>(std::move(target), logCallback());
}

}  // namespace jvr::ydout
