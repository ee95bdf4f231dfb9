/*
 * Helpers shared by the mail tests. LogLines gathers lines that a log callback delivers, possibly
 * from gateway threads, under one mutex; every query works on a copied snapshot. TestSmtp and
 * TestPop3 build settings aimed at the test mail servers returned by TestMailServers.
 */
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/mail/MailSettings.h"
#include "tests/testutils/MailServers.h"

namespace jvr::test {

// Collects journal lines from any thread.
class LogLines {
 public:
  // The callback captures this, so the LogLines must outlive every holder of the callback,
  // including gateway threads that log after Start.
  [[nodiscard]] log::LogCallback Callback() {
    return [this](std::string_view message, log::LogLevel level) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(message);
      levels_.push_back(level);
    };
  }
  // Returns a copy taken under the lock, so callers can scan it while other threads keep
  // appending.
  [[nodiscard]] std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  [[nodiscard]] std::string Joined() const {
    std::string all;
    for (const auto& line : Lines()) all += line + "\n";
    return all;
  }
  [[nodiscard]] bool Has(const std::string& line) const {
    const auto lines = Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Lines without the "<thread id> " that the gateway puts in front.
  [[nodiscard]] std::vector<std::string> WithoutThreadId() const {
    // A prefix counts as a thread id only when it is non-empty and all digits up to the first
    // blank. For example, "140 Total received 1." becomes "Total received 1.", while "Error: ..."
    // and "    POP3: ..." (blank at index 0) stay whole.
    std::vector<std::string> out;
    for (const auto& line : Lines()) {
      const auto blank = line.find(' ');
      const bool numbered = blank != std::string::npos && blank > 0 &&
                            std::all_of(line.begin(), line.begin() + static_cast<long>(blank), ::isdigit);
      out.push_back(numbered ? line.substr(blank + 1) : line);
    }
    return out;
  }
  [[nodiscard]] bool HasWithoutThreadId(const std::string& line) const {
    const auto lines = WithoutThreadId();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<log::LogLevel> levels_;
};

// SMTP settings for the test server: implicit TLS with login unless changed.
inline mail::SmtpSettings TestSmtp(std::uint16_t port = 0, mail::TlsMode tls = mail::TlsMode::Implicit,
                                   mail::SmtpAuth auth = mail::SmtpAuth::Login) {
  const MailServers& m = TestMailServers();
  mail::SmtpSettings s;
  s.host = m.hostName;
  // A port of 0 selects the server's implicit-TLS SMTP port; the port is given as text.
  s.port = std::to_string(port ? port : m.smtpsPort);
  s.tls = tls;
  s.auth = auth;
  s.user = m.smtpUser;
  s.password = m.smtpPassword;
  s.caFile = m.caFile;
  return s;
}

inline mail::Pop3Settings TestPop3(mail::TlsMode tls = mail::TlsMode::Implicit) {
  const MailServers& m = TestMailServers();
  mail::Pop3Settings s;
  s.host = m.hostName;
  // Implicit mode uses the POP3S port; any other mode, StartTls included, gets the STARTTLS port.
  s.port = tls == mail::TlsMode::Implicit ? m.pop3sPort : m.pop3StartTlsPort;
  s.tls = tls;
  s.user = m.pop3User;
  s.password = m.pop3Password;
  s.caFile = m.caFile;
  return s;
}

}  // namespace jvr::test
