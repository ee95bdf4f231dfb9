/*
 * Reads the test mail servers' settings once from the key=value file under $JVR_STATE_DIR and
 * hands the same object to every caller; all the mailbox helpers below work on the maildir named
 * there. MailboxLock keeps test processes apart with an exclusive flock on a tests.lock file three
 * folders above the maildir, held until its descriptor is closed. Emptying, listing, counting and
 * waiting look only at the maildir's "new" and "cur" subfolders.
 */
#include "tests/testutils/MailServers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

namespace jvr::test {

namespace {

// Throws when the variable is unset or empty, or the file cannot be read, so an unstarted setup
// fails with instructions rather than with empty values.
MailServers Load() {
  const char* state = std::getenv("JVR_STATE_DIR");
  if (!state || !*state)
    throw std::runtime_error(
        "environment variable JVR_STATE_DIR is not set: run the tests through scripts/run-tests.sh");
  const std::filesystem::path file = std::filesystem::path(state) / "mail" / "env";
  std::ifstream in(file);
  if (!in)
    throw std::runtime_error("cannot read " + file.string() +
                             ": start the mail servers with scripts/mail-servers.sh start");
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    // Lines without '=' are skipped, a repeated key keeps its last value, and the value is
    // everything after the first '=', so "A=b=c" gives A -> "b=c".
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  auto text = [&](const char* key) {
    auto it = values.find(key);
    if (it == values.end()) throw std::runtime_error(std::string(key) + " missing in " + file.string());
    return it->second;
  };
  // std::stoi throws on a value that does not start with a number.
  auto port = [&](const char* key) { return static_cast<std::uint16_t>(std::stoi(text(key))); };
  MailServers s;
  s.host = text("JVR_MAIL_HOST");
  s.hostName = text("JVR_MAIL_HOSTNAME");
  s.caFile = text("JVR_MAIL_CA_FILE");
  s.smtpsPort = port("JVR_SMTPS_PORT");
  s.smtpStartTlsPort = port("JVR_SMTP_STARTTLS_PORT");
  s.smtpsSelfSignedPort = port("JVR_SMTPS_SELFSIGNED_PORT");
  s.smtpsWrongNamePort = port("JVR_SMTPS_WRONGNAME_PORT");
  s.pop3sPort = port("JVR_POP3S_PORT");
  s.pop3StartTlsPort = port("JVR_POP3_STARTTLS_PORT");
  s.smtpUser = text("JVR_SMTP_USER");
  s.smtpPassword = text("JVR_SMTP_PASSWORD");
  s.pop3User = text("JVR_POP3_USER");
  s.pop3Password = text("JVR_POP3_PASSWORD");
  s.pop3Address = text("JVR_POP3_ADDRESS");
  s.maildir = text("JVR_MAILDIR");
  return s;
}

}  // namespace

const MailServers& TestMailServers() {
  // A function-local static, so Load runs on the first call only; if it throws, the next call
  // tries to load again.
  static const MailServers servers = Load();
  return servers;
}

MailboxLock::MailboxLock() {
  // E.g. maildir "/state/mail/box/Maildir" gives "/state/tests.lock", a file shared by every
  // process using the same state folder.
  const std::filesystem::path file = TestMailServers().maildir.parent_path().parent_path().parent_path() / "tests.lock";
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) throw std::runtime_error("cannot open " + file.string());
  // flock blocks until every other holder has closed its descriptor; the call is repeated only
  // when a signal interrupts the wait (EINTR).
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

MailboxLock::~MailboxLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

void EmptyMailbox() {
  for (const char* sub : {"new", "cur"}) {
    // Errors such as a missing subfolder or a failed removal go to `ec` and are ignored, so an
    // absent folder yields nothing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(TestMailServers().maildir / sub, ec))
      std::filesystem::remove(entry.path(), ec);
  }
}

std::vector<std::filesystem::path> MailboxFiles() {
  std::vector<std::filesystem::path> files;
  for (const char* sub : {"new", "cur"}) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(TestMailServers().maildir / sub, ec))
      files.push_back(entry.path());
  }
  return files;
}

int MailboxCount() { return static_cast<int>(MailboxFiles().size()); }

bool WaitForMailboxCount(int count) {
  // 300 polls 100 ms apart give about thirty seconds, with one more check after the loop.
  for (int i = 0; i < 300; ++i) {
    if (MailboxCount() == count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return MailboxCount() == count;
}

}  // namespace jvr::test
