#pragma once

#include <sys/types.h>

#include <filesystem>
#include <stdexcept>

namespace jvr::service {

// Another process holds the lock; `pid` is the one written in the lock file (0 when unknown).
class AlreadyRunning : public std::runtime_error {
 public:
  AlreadyRunning(const std::string& message, pid_t pid) : std::runtime_error(message), pid_(pid) {}
  [[nodiscard]] pid_t pid() const noexcept { return pid_; }

 private:
  pid_t pid_;
};

// A lock file holding the process id, locked with flock() for the life of the object, so that
// one service never runs twice on one home folder. The kernel drops the lock when the process
// ends, however it ends, so a stale file never blocks a start.
class InstanceLock {
 public:
  // Throws AlreadyRunning when another process holds it, std::runtime_error when the file cannot
  // be made.
  explicit InstanceLock(std::filesystem::path file);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  [[nodiscard]] const std::filesystem::path& file() const noexcept { return file_; }

 private:
  std::filesystem::path file_;
  int fd_ = -1;
};

}  // namespace jvr::service
