#pragma once

#include <set>
#include <string>
#include <unordered_map>

namespace jvr::delivery {

// Paces the deliveries to a target while it is out of reach: after a failed delivery the next
// attempt waits 1 cycle, after the next failure 2, then 4, at most kMaxSkippedCycles; a delivery
// that succeeds ends the back-off.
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

// One back-off per package, so that a package whose target is out of reach holds up no other.
class PackageBackoffs {
 public:
  // Asked once per cycle for every package that waits to be sent: false while its back-off runs
  // (the cycle is counted). A package seen for the first time is due at once, unless its last
  // delivery failed elsewhere (`failedBefore`): then it waits one cycle first.
  [[nodiscard]] bool Due(const std::string& packageId, bool failedBefore);
  void Succeeded(const std::string& packageId);
  // Counts a failed delivery of the package; the number of cycles that its next attempt waits.
  int Failed(const std::string& packageId);
  // Forgets the packages that no longer wait to be sent.
  void KeepOnly(const std::set<std::string>& waiting);

 private:
  std::unordered_map<std::string, DeliveryBackoff> backoffs_;
};

}  // namespace jvr::delivery
