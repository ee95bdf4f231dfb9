/*
 * Counts failures per target or per package and turns them into a number of cycles to skip, which
 * Due then counts down one cycle at a time.
 */
#include "exchange/common/delivery/DeliveryBackoff.h"

#include <algorithm>

namespace jvr::delivery {

bool DeliveryBackoff::Due() noexcept {
  if (skipLeft_ == 0) return true;
  --skipLeft_;
  return false;
}

void DeliveryBackoff::Succeeded() noexcept {
  failures_ = 0;
  skipLeft_ = 0;
}

int DeliveryBackoff::Failed() noexcept {
  failures_ = std::min(failures_ + 1, 30);
  // Failures 1, 2, 3, 4 give skips of 1, 2, 4, 8; the fifth would give 16 and is capped at 8. The
  // inner min keeps the shift small.
  skipLeft_ = std::min(1 << std::min(failures_ - 1, 16), kMaxSkippedCycles);
  return skipLeft_;
}

bool PackageBackoffs::Due(const std::string& packageId, bool failedBefore) {
  const auto [at, first] = backoffs_.try_emplace(packageId);
  // A new package that already failed gets skipLeft_ 1, which the Due call below spends at once,
  // so it answers false now and true next cycle.
  if (first && failedBefore) at->second.Failed();
  return at->second.Due();
}

void PackageBackoffs::Succeeded(const std::string& packageId) { backoffs_.erase(packageId); }

int PackageBackoffs::Failed(const std::string& packageId) { return backoffs_[packageId].Failed(); }

void PackageBackoffs::KeepOnly(const std::set<std::string>& waiting) {
  std::erase_if(backoffs_, [&](const auto& entry) { return !waiting.contains(entry.first); });
}

}  // namespace jvr::delivery
