#include "exchange/common/log/Log.h"

namespace jvr::log {

void LogMessage(const LogCallback& log, std::string_view message, LogLevel level) noexcept {
  if (!log) return;
  try {
    log(message, level);
  } catch (...) {
    // A failing journal must not take the worker down with it.
  }
}

void LogError(const LogCallback& log, std::string_view what) noexcept {
  if (!log) return;
  try {
    std::string line = "Error: ";
    line += what;
    log(line, LogLevel::Main);
  } catch (...) {
  }
}

}  // namespace jvr::log
