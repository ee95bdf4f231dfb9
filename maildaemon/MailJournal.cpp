/*
 * Writes the daemon's journal lines into one file that Open creates, locks and opens for
 * appending. Write stamps, escapes and appends each message under the mutex, and Callback hands
 * Write to the logging layer. Open may be called again: the new file replaces the old one under
 * the same mutex, so no Write uses a closed descriptor.
 */
#include "maildaemon/MailJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include <fmt/format.h>

#include "platform/service/SystemNotify.h"
#include "platform/text/ControlEscapes.h"

namespace jvr::maildaemon {

MailJournal::~MailJournal() {
  if (fd_ >= 0) ::close(fd_);
}

void MailJournal::Open(const std::filesystem::path& file) {
  const auto fail = [](const std::string& reason) {
    throw MailJournalError("Error. Creating journal file. " + reason);
  };
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
  if (fd < 0) fail(file.string() + ": " + std::system_category().message(errno));
  // Other programs may read the journal but not write into it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    fail(file.string() + ": " +
         (err == EWOULDBLOCK ? std::string("another program writes into it") : std::system_category().message(err)));
  }
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::string MailJournal::Stamp(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  // Milliseconds past the whole second: 12345 ms since the epoch gives 345.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return fmt::format("{:02}.{:02}.{:04} {:02}:{:02}:{:02}.{:03}> ", local.tm_mday, local.tm_mon + 1,
                     local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, millis);
}

void MailJournal::Write(std::string_view message) noexcept {
  try {
    // A message may carry text from outside (an address field): it stays on its own line.
    const std::string text = text::EscapeControlCharacters(message);
    const std::string line = Stamp(std::chrono::system_clock::now()) + text + "\r\n";
    std::lock_guard lock(mutex_);
    if (fd_ < 0) {
      service::SysLogInfo(text);
      return;
    }
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the rest is retried, and EINTR retries too. Any
    // other error sends the message to syslog and drops the line.
    while (done < line.size()) {
      const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        service::SysLogError(text);
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  } catch (...) {
  }
}

log::LogCallback MailJournal::Callback() {
  // The lambda keeps this, so the journal must outlive every holder of the callback.
  return [this](std::string_view message, log::LogLevel) { Write(message); };
}

}  // namespace jvr::maildaemon
