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

 private:
  LogCallback log_;
};

}  // namespace jvr::log
