#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace jvr::test {

// The private loopback mail servers that scripts/mail-servers.sh starts: what they listen on and
// the logins, read from $JVR_STATE_DIR/mail/env.
struct MailServers {
  std::string host;                       // 127.0.0.1
  std::string hostName;                   // localhost (the name in the servers' certificate)
  std::string caFile;                     // the test CA
  std::uint16_t smtpsPort = 0;            // SMTP, implicit TLS, login required
  std::uint16_t smtpStartTlsPort = 0;     // SMTP, STARTTLS required, login required
  std::uint16_t smtpsSelfSignedPort = 0;  // implicit TLS with a self-signed certificate
  std::uint16_t smtpsWrongNamePort = 0;   // implicit TLS with a certificate for another host name
  std::uint16_t pop3sPort = 0;            // POP3, implicit TLS
  std::uint16_t pop3StartTlsPort = 0;     // POP3, STLS required
  std::string smtpUser;
  std::string smtpPassword;
  std::string pop3User;
  std::string pop3Password;
  std::string pop3Address;  // the mailbox that POP3 serves
  std::filesystem::path maildir;
};

// Throws with a clear message when the servers were not started (run scripts/run-tests.sh, or
// scripts/mail-servers.sh start with scripts/env.sh sourced).
[[nodiscard]] const MailServers& TestMailServers();

// Holds the test mailbox for one test: tests of other test processes (another build folder's
// ctest on the same checkout) wait until it is released.
class MailboxLock {
 public:
  MailboxLock();
  ~MailboxLock();
  MailboxLock(const MailboxLock&) = delete;
  MailboxLock& operator=(const MailboxLock&) = delete;

 private:
  int fd_ = -1;
};

// Removes every letter from the test mailbox.
void EmptyMailbox();

// Number of letters in the test mailbox.
[[nodiscard]] int MailboxCount();

// Waits until the mailbox holds the given number of letters (delivery runs behind the SMTP
// server's answer); false when it still does not after half a minute.
[[nodiscard]] bool WaitForMailboxCount(int count);

// The files of the letters in the test mailbox.
[[nodiscard]] std::vector<std::filesystem::path> MailboxFiles();

}  // namespace jvr::test
