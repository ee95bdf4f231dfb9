#pragma once

#include "exchange/common/delivery/DeliveryBackoff.h"
#include "exchange/ydout/export/PackageExport.h"

namespace jvr::ydout {

// The own issuer's deliveries back off while its target is out of reach.
using delivery::DeliveryBackoff;

enum class CycleEnd { Done, BackingOff, NotDelivered, Stopped };

// One export cycle: the new package, and after its delivery succeeded the packages to send again.
// While deliveries fail, no package is made in the cycles that the back-off skips, and no
// repeated package is sent (the target is the same). Stopped: a stop was requested between two
// repeated packages.
CycleEnd RunExportCycle(const ExportContext& context, DeliveryBackoff& backoff);

}  // namespace jvr::ydout
