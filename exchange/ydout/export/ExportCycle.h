#pragma once

#include "exchange/ydout/export/PackageExport.h"

namespace jvr::ydout {

// Paces the deliveries of the own issuer while its target is out of reach: after a failed
// delivery the next attempt waits 1 cycle, after the next failure 2, then 4, at most
// kMaxSkippedCycles; a delivery that succeeds ends the back-off.
class DeliveryBackoff {
 public:
  static constexpr int kMaxSkippedCycles = 8;

  // Asked once at the start of every cycle: false while backing off (the cycle is counted).
  [[nodiscard]] bool Due() noexcept;
  void Succeeded() noexcept;
  // Counts a failed delivery; the number of cycles that the next attempt waits.
  int Failed() noexcept;
  [[nodiscard]] int failures() const noexcept { return failures_; }

 private:
  int failures_ = 0;
  int skipLeft_ = 0;
};

enum class CycleEnd { Done, BackingOff, NotDelivered, Stopped };

// One export cycle: the new package, and after its delivery succeeded the packages to send again.
// While deliveries fail, no package is made in the cycles that the back-off skips, and no
// repeated package is sent (the target is the same). Stopped: a stop was requested between two
// repeated packages.
CycleEnd RunExportCycle(const ExportContext& context, DeliveryBackoff& backoff);

}  // namespace jvr::ydout
