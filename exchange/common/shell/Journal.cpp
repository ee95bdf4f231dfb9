/*
 * Writes timestamped lines to a file per local day, opened by Open and switched by the first Write
 * of a new day. One mutex guards the descriptor, the day, the detail switch and the echo target.
 * Write builds the line, echoes it, compares today with day_ and, if they differ, opens the new
 * file before closing the old one. It then appends with a loop that resumes partial writes. Any
 * failure sends the line to the fallback instead. Callback's closure keeps a raw `this`, so the
 * Journal must outlive every copy of it.
 */
#include "exchange/common/shell/Journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fmt/format.h>

#include "platform/service/SystemNotify.h"
#include "platform/text/ControlEscapes.h"

namespace jvr::shell {
namespace {

// localtime_r is the reentrant form, so threads writing at once do not share the C library's
// static tm; the local zone decides both the day and the file name.
std::tm LocalTime(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Packs the date as one yyyymmdd integer, so "same day" is a single integer compare. tm_year
// counts from 1900 and tm_mon from 0, hence the +1900 and +1.
int DayOf(const std::tm& tm) { return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday; }

std::string TimeStamp(std::chrono::system_clock::time_point when) {
  const std::tm tm = LocalTime(when);
  // For a time before the epoch the count is negative and % keeps the sign: -250 becomes 750
  // below, so the field is always 000–999.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  return fmt::format("[{:02}:{:02}:{:02}.{:03}]", tm.tm_hour, tm.tm_min, tm.tm_sec, ms < 0 ? ms + 1000 : ms);
}

}  // namespace

Journal::Journal(std::string stem, Clock clock, Fallback fallback)
    : stem_(std::move(stem)), clock_(std::move(clock)), fallback_(std::move(fallback)) {
  // Empty callables are replaced here, so Write may call clock_ and fallback_ without checking
  // them.
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
  if (!fallback_) fallback_ = [](std::string_view line) { service::SysLogInfo(line); };
}

Journal::~Journal() {
  if (fd_ >= 0) ::close(fd_);
}

void Journal::SetExtendedLog(bool on) noexcept {
  std::lock_guard lock(mutex_);
  extended_ = on;
}

void Journal::SetEcho(std::FILE* out) noexcept {
  std::lock_guard lock(mutex_);
  echo_ = out;
}

std::string Journal::FileNameFor(std::chrono::system_clock::time_point when) const {
  const std::tm tm = LocalTime(when);
  return fmt::format("{}_{:02}.{:02}.{:04}.log", stem_, tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
}

// Reports failure as -1 plus text instead of throwing, so Open can turn it into JournalError and
// Write can fall back. O_APPEND puts each write at the current end of the file; O_CLOEXEC keeps
// the descriptor out of child processes.
int Journal::OpenFile(const std::filesystem::path& path, std::string& error) const {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "Cannot create folder " + path.parent_path().string() + ": " + ec.message();
    return -1;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
  if (fd < 0) error = "Cannot open " + path.string() + ": " + std::strerror(errno);
  return fd;
}

// The file is opened before the lock is taken, and only the swap runs under it. A second Open
// closes the earlier descriptor, and day_ comes from the same `now` that named the file.
void Journal::Open(const std::filesystem::path& folder) {
  const auto now = clock_();
  const auto path = folder / FileNameFor(now);
  std::string error;
  const int fd = OpenFile(path, error);
  if (fd < 0) throw JournalError("Error. Creating journal file. " + error);
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  folder_ = folder;
  file_ = path;
  day_ = DayOf(LocalTime(now));
}

std::filesystem::path Journal::CurrentFile() const {
  std::lock_guard lock(mutex_);
  return file_;
}

void Journal::Write(std::string_view message, log::LogLevel level) noexcept {
  try {
    std::lock_guard lock(mutex_);
    if (level == log::LogLevel::Detail && !extended_) return;
    const auto now = clock_();
    // A message may carry text from outside (a file name, a server's answer): it stays on its own line.
    const std::string line = TimeStamp(now) + " " + text::EscapeControlCharacters(message);
    if (echo_) {
      std::fprintf(echo_, "%s\n", line.c_str());
      std::fflush(echo_);
    }
    if (fd_ < 0) return;
    // When the new day's file cannot be opened, fd_, file_ and day_ keep the old values, so every
    // following line retries the switch.
    const int today = DayOf(LocalTime(now));
    if (today != day_) {
      const auto path = folder_ / FileNameFor(now);
      std::string error;
      const int fd = OpenFile(path, error);
      if (fd < 0) {
        fallback_(line);
        return;
      }
      ::close(fd_);
      fd_ = fd;
      file_ = path;
      day_ = today;
    }
    // CR LF goes only to the file; the echo above ends lines with "\n".
    const std::string bytes = line + "\r\n";
    std::size_t done = 0;
    // A short write continues from `done`, and EINTR retries the same call. A zero or failed write
    // sends the whole line to the fallback, even if part of it reached the file.
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        fallback_(line);
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  } catch (...) {
    // A journal line never takes its writer down.
  }
}

log::LogCallback Journal::Callback() {
  return [this](std::string_view message, log::LogLevel level) { Write(message, level); };
}

}  // namespace jvr::shell
