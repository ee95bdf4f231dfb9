/*
 * Skips the whole cycle while the back-off is not due. Otherwise it exports the new package, and
 * if delivery fails it counts the failure and ends. Only after a delivered package does it reset
 * the back-off and export each repeated package.
 */
#include "exchange/ydout/export/ExportCycle.h"

#include <fmt/format.h>

namespace jvr::ydout {

CycleEnd RunExportCycle(const ExportContext& context, DeliveryBackoff& backoff) {
  if (!backoff.Due()) {
    log::LogMessage(context.log, "Delivery failed before: this cycle makes no package", log::LogLevel::Detail);
    return CycleEnd::BackingOff;
  }
  {
    // The inner scope ends the export job before the back-off is reset and the repeated packages
    // are made.
    TEmitentPackageExport exportJob(context);
    exportJob.Export();
    if (!exportJob.Delivered()) {
      const int wait = backoff.Failed();
      log::LogMessage(context.log,
                      fmt::format("Delivery failed {} time(s) in a row: the next package is made after {} cycle(s)",
                                  backoff.failures(), wait));
      return CycleEnd::NotDelivered;
    }
  }
  backoff.Succeeded();
  for (const auto& repeated : GetRepeatedPackages(context)) {
    if (context.stop.stop_requested()) return CycleEnd::Stopped;
    repeated->Export();
  }
  return CycleEnd::Done;
}

}  // namespace jvr::ydout
