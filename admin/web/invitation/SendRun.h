#pragma once

#include <string>

namespace jvr::webadmin {

// The counters of one sending run. Every letter handed to a gateway is pending until its gateway
// answers; the run is over when none is pending.
class InvitationRun {
 public:
  void Start() noexcept { sent_ = errors_ = 0; }
  void LetterQueued() noexcept { ++pending_; }
  // One letter answered; true when it was the last one pending.
  bool LetterSent() noexcept;
  bool LetterFailed() noexcept;
  // An error without a letter (no or a wrong address, a password not stored).
  void Error() noexcept { ++errors_; }

  [[nodiscard]] int Pending() const noexcept { return pending_; }
  [[nodiscard]] int Sent() const noexcept { return sent_; }
  [[nodiscard]] int Errors() const noexcept { return errors_; }
  [[nodiscard]] bool Finished() const noexcept { return pending_ == 0; }

 private:
  bool Answered() noexcept;

  int pending_ = 0;
  int sent_ = 0;
  int errors_ = 0;
};

// The text with its first "%d" replaced by the first number and its second by the second (a
// translated text is never used as a format).
[[nodiscard]] std::string FillCounts(std::string text, int first, int second);

}  // namespace jvr::webadmin
