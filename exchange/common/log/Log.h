#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace jvr::log {

// Every worker object reports through a log callback: a message and a level. Level 1 lines are
// always written; level 0 lines are detail, written only when extended logging is on.
enum class LogLevel : int { Detail = 0, Main = 1 };

using LogCallback = std::function<void(std::string_view message, LogLevel level)>;

// Calls the callback when there is one; an exception thrown inside it is dropped.
void LogMessage(const LogCallback& log, std::string_view message, LogLevel level = LogLevel::Main) noexcept;

// "Error: " + what, at level 1.
void LogError(const LogCallback& log, std::string_view what) noexcept;

// A failure journalled where it happened and passed on (`throw;`) to the callers that end the pass:
// LogError of its text, and the failure marked (on this thread) as journalled.
void LogErrorPassedOn(const LogCallback& log, const std::exception& failure) noexcept;
// "Error: " + prefix + the failure's text, unless it is the failure last marked as journalled
// where it happened: each failure is journalled once.
void LogErrorOnce(const LogCallback& log, const std::exception& failure, std::string_view prefix = {}) noexcept;

// Base of the objects that report through a log callback (package jobs, mappers, gateways, threads).
class LogSource {
 public:
  LogSource() = default;
  explicit LogSource(LogCallback log) : log_(std::move(log)) {}

  void SetLogCallback(LogCallback log) { log_ = std::move(log); }
  [[nodiscard]] const LogCallback& logCallback() const noexcept { return log_; }

  void Log(std::string_view message, LogLevel level = LogLevel::Main) const noexcept {
    LogMessage(log_, message, level);
  }
  void LogError(std::string_view message) const noexcept { log::LogError(log_, message); }
  void LogErrorPassedOn(const std::exception& failure) const noexcept { log::LogErrorPassedOn(log_, failure); }
  void LogErrorOnce(const std::exception& failure, std::string_view prefix = {}) const noexcept {
    log::LogErrorOnce(log_, failure, prefix);
  }

 private:
  LogCallback log_;
};

}  // namespace jvr::log
