#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace jvr::mail {

enum class SendOutcome {
  Sent,     // the server accepted the letter
  Refused,  // the server refused it: code and text are its answer
  NotSent,  // it never reached the server (the session failed, or the file was missing): code 0
};

struct SendReport {
  SendOutcome outcome = SendOutcome::NotSent;
  int code = 0;
  std::string text;
};

// The result of one package letter, set once by the gateway thread after the letter's own handler
// has run, and waited for by the thread that sent it.
class SendResult {
 public:
  void Set(SendReport report);

  // The result when there is one.
  [[nodiscard]] std::optional<SendReport> Peek() const;

  // Waits until the result is set, the time is up or a stop is requested; the result when set.
  [[nodiscard]] std::optional<SendReport> Wait(std::chrono::milliseconds limit, std::stop_token stop = {}) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable_any changed_;
  std::optional<SendReport> report_;
};

}  // namespace jvr::mail
