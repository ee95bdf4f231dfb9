#include "exchange/common/log/Log.h"

#include <string>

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

namespace {

// The failure last journalled where it happened: the object `throw;` passes on, and its text (the
// object's place may serve a later failure once this one is gone).
thread_local const std::exception* tJournalled = nullptr;
thread_local std::string tJournalledText;

}  // namespace

void LogErrorPassedOn(const LogCallback& log, const std::exception& failure) noexcept {
  LogError(log, failure.what());
  try {
    tJournalledText = failure.what();
    tJournalled = &failure;
  } catch (...) {
    tJournalled = nullptr;
  }
}

void LogErrorOnce(const LogCallback& log, const std::exception& failure, std::string_view prefix) noexcept {
  if (tJournalled == &failure && tJournalledText == failure.what()) {
    tJournalled = nullptr;
    return;
  }
  try {
    LogError(log, std::string(prefix) + failure.what());
  } catch (...) {
  }
}

}  // namespace jvr::log
