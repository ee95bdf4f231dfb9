#pragma once

#include <string_view>

namespace jvr::service {

// Readiness and status for systemd (Type=notify units). Outside systemd (no NOTIFY_SOCKET) every
// call does nothing.
void NotifyReady(std::string_view status) noexcept;
void NotifyStatus(std::string_view status) noexcept;
void NotifyStopping(std::string_view status) noexcept;

// The Windows event log's place: syslog under the service's name (facility daemon).
void OpenSysLog(const char* ident) noexcept;  // `ident` must live as long as the process logs
void SysLogInfo(std::string_view message) noexcept;
void SysLogError(std::string_view message) noexcept;

}  // namespace jvr::service
