#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <vmime/vmime.hpp>

namespace jvr::mail {

// Installs VMime's POSIX platform handler once per process.
void EnsureVmimePlatform();

// GnuTLS priorities of every mail session: the library's normal set, TLS 1.2 and 1.3 only.
inline constexpr const char* kTlsPriority = "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2";

// Gives a service our TLS rules: the GnuTLS priorities above and a verifier that checks the peer's
// chain against the CA file (or the system's CA store when the file name is empty) and the host name.
void ConfigureTls(vmime::net::service& service, const std::string& caFile);

// Session time-out: a wait longer than the given seconds, or a raised stop flag, ends the operation
// that waits (VMime then throws).
void ConfigureTimeout(vmime::net::service& service, int seconds, std::shared_ptr<const std::atomic<bool>> stop);

// The reply code at the start of a server's answer ("550 ..." gives 550), or 0.
[[nodiscard]] int LeadingReplyCode(const std::string& text) noexcept;

}  // namespace jvr::mail
