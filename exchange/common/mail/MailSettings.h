#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace jvr::mail {

// How a mail session is protected.
enum class TlsMode {
  None,      // plain text
  Implicit,  // TLS from the first byte (SMTPS, POP3S)
  StartTls,  // plain greeting, then STARTTLS / STLS, required
};

// SMTP authentication: 0 none, 1 plain, 2 login.
enum class SmtpAuth : int { None = 0, Plain = 1, Login = 2 };

// Everything an SMTP gateway needs to open its session. The services fill it from their settings.
struct SmtpSettings {
  std::string host;
  std::string port;  // decimal or a service name; empty means the protocol's default port
  TlsMode tls = TlsMode::None;
  SmtpAuth auth = SmtpAuth::None;
  std::string user;
  std::string password;
  std::string caFile;  // trusted CA certificates (PEM); empty means the system's CA store
  int timeoutSeconds = 15;
  bool verbose = true;  // the protocol dialogue goes to the journal (logins left out)
};

// Everything a POP3 gateway needs to open its session.
struct Pop3Settings {
  std::string host;
  std::uint16_t port = 0;  // 0 means the protocol's default port (110, or 995 with implicit TLS)
  TlsMode tls = TlsMode::None;
  std::string user;
  std::string password;
  std::string caFile;  // as for SMTP
  int timeoutSeconds = 30;
};

// A port setting as text: empty means the protocol's default port (0); otherwise a decimal number
// from 1 to 65535. Anything else throws std::invalid_argument("Invalid port \"<text>\"").
[[nodiscard]] std::uint16_t ParseMailPort(std::string_view text);

}  // namespace jvr::mail
