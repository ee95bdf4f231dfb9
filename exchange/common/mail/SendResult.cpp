/*
 * Holds a send result that is set only once: the first Set wins, later ones are ignored, and
 * waiters are woken outside the lock.
 */
#include "exchange/common/mail/SendResult.h"

namespace jvr::mail {

void SendResult::Set(SendReport report) {
  {
    std::lock_guard lock(mutex_);
    if (report_) return;
    report_ = std::move(report);
  }
  changed_.notify_all();
}

std::optional<SendReport> SendResult::Peek() const {
  std::lock_guard lock(mutex_);
  return report_;
}

std::optional<SendReport> SendResult::Wait(std::chrono::milliseconds limit, std::stop_token stop) const {
  std::unique_lock lock(mutex_);
  // Returns when the result is set, the limit passes or a stop is requested; the optional may be
  // empty.
  changed_.wait_for(lock, stop, limit, [this] { return report_.has_value(); });
  return report_;
}

}  // namespace jvr::mail
