#pragma once

#include <algorithm>
#include <chrono>

namespace jvr::maildaemon {

// The wait after a failed pass: the first wait, then twice the previous one up to the limit, for
// as long as the failures go on. Only a letter that the server accepted starts the series anew (a
// pass without a failure proves nothing while the server is down and nothing is to send).
class MailBackOff {
 public:
  MailBackOff(std::chrono::milliseconds first, std::chrono::milliseconds limit) noexcept
      : first_(first), limit_(limit), next_(first) {}

  // The wait after this failure.
  [[nodiscard]] std::chrono::milliseconds Next() noexcept {
    const auto wait = next_;
    next_ = std::min(next_ * 2, limit_);
    return wait;
  }
  void Reset() noexcept { next_ = first_; }

 private:
  std::chrono::milliseconds first_;
  std::chrono::milliseconds limit_;
  std::chrono::milliseconds next_;
};

}  // namespace jvr::maildaemon
