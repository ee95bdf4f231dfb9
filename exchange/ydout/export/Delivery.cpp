// The delivery of a package: the shared delivery of the exporting services, with this service's
// folders, key and mail sender.
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/delivery/PackageDelivery.h"
#include "exchange/ydout/export/PackageExport.h"

namespace jvr::ydout {

delivery::DeliveryTarget TEmitentPackageExport::Target() const {
  const ExportSettings& s = context_.settings;
  delivery::DeliveryTarget target;
  target.packageId = packageId_;
  target.packageName = fileName_;
  target.workFolder = s.exportFolder;
  target.outbox = outbox_;
  target.sharingFolder = s.sharingFolder;
  target.byMail = s.byMail;
  target.saveToBackup = s.saveToBackup;
  target.recipient = s.recipient;
  target.issuer = s.issuer;
  target.filial = s.filial;
  target.encrypt = s.encrypt;
  target.publicKeyHex = s.publicKeyHex;
  target.keyContainer = s.keyContainer;
  target.archivePassword = s.archivePassword;
  if (s.byMail && !context_.sender) throw ExportError("No mail sender for the delivery by mail");
  target.sender = context_.sender;
  target.mailWait = s.mailWait;
  target.stop = context_.stop;
  return target;
}

bool TEmitentPackageExport::Deliver(delivery::DeliveryTarget target) {
  delivery::TPackageDelivery delivery(std::move(target), logCallback());
  try {
    return delivery.Deliver();
  } catch (const delivery::DeliveryError& e) {
    throw ExportError(e.what());
  }
}

}  // namespace jvr::ydout
