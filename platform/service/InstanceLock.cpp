/*
 * Takes an exclusive, non-blocking flock on a lock file for the life of the object and writes the
 * owner's pid into it. A process that loses reads that pid to name the holder in AlreadyRunning.
 * The destructor empties the file and closes it, and closing drops the lock.
 */
#include "platform/service/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace jvr::service {

InstanceLock::InstanceLock(std::filesystem::path file) : file_(std::move(file)) {
  fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    throw std::runtime_error("Cannot open the lock file " + file_.string() + ": " + std::strerror(errno));
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    char buf[32] = {};
    // The holder's pid is read only for the message. An empty file, or one that does not start
    // with digits, gives 0, and the message then names no process.
    const ssize_t n = ::pread(fd_, buf, sizeof buf - 1, 0);
    const pid_t pid = n > 0 ? static_cast<pid_t>(std::atoi(buf)) : 0;
    ::close(fd_);
    fd_ = -1;
    // EWOULDBLOCK means another open file description holds the lock; any other flock error
    // becomes a plain runtime_error.
    if (err == EWOULDBLOCK) {
      throw AlreadyRunning("Another instance runs on this home folder (lock file " + file_.string() +
                               (pid > 0 ? ", process " + std::to_string(pid) : std::string()) + ")",
                           pid);
    }
    throw std::runtime_error("Cannot lock " + file_.string() + ": " + std::strerror(err));
  }
  const std::string text = std::to_string(::getpid()) + "\n";
  // The file is truncated first, so no text from an earlier owner remains after the new pid and
  // its newline.
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    throw std::runtime_error("Cannot write the lock file " + file_.string() + ": " + std::strerror(err));
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ < 0) return;
  // Emptied, not removed: removing would let a third process lock a new file while a second
  // still waits on the old one.
  [[maybe_unused]] const int rc = ::ftruncate(fd_, 0);
  ::close(fd_);
}

}  // namespace jvr::service
