/*
 * Sends status messages to systemd through sd_notify and writes to syslog. Each notify call builds
 * a newline-separated assignment string and swallows any exception from building it, which keeps
 * the noexcept promise.
 */
#include "platform/service/SystemNotify.h"

#include <syslog.h>
#include <systemd/sd-daemon.h>

#include <string>

namespace jvr::service {
namespace {

// A status is one line: newlines would start new assignments.
std::string OneLine(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return s;
}

// A first argument of 0 leaves NOTIFY_SOCKET in the environment, so later calls still reach
// systemd; the result is ignored.
void Notify(const std::string& state) noexcept { sd_notify(0, state.c_str()); }

}  // namespace

void NotifyReady(std::string_view status) noexcept {
  try {
    Notify("READY=1\nSTATUS=" + OneLine(status));
  } catch (...) {
  }
}

void NotifyStatus(std::string_view status) noexcept {
  try {
    Notify("STATUS=" + OneLine(status));
  } catch (...) {
  }
}

void NotifyStopping(std::string_view status) noexcept {
  try {
    Notify("STOPPING=1\nSTATUS=" + OneLine(status));
  } catch (...) {
  }
}

void OpenSysLog(const char* ident) noexcept { ::openlog(ident, LOG_PID, LOG_DAEMON); }

// The message is passed as the argument of %.*s, never as the format, so a % inside it prints as
// it is and it needs no terminating zero.
void SysLogInfo(std::string_view message) noexcept {
  ::syslog(LOG_INFO, "%.*s", static_cast<int>(message.size()), message.data());
}

void SysLogError(std::string_view message) noexcept {
  ::syslog(LOG_ERR, "%.*s", static_cast<int>(message.size()), message.data());
}

}  // namespace jvr::service
