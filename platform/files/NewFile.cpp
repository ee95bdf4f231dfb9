/*
 * Creates files that never reuse an existing entry, and on top of that offers write-then-rename
 * files. AtomicFile makes a uniquely named sibling of the target; Write fills it, Close flushes
 * and closes it, and Commit renames it over the target. The destructor closes any descriptor still
 * open and unlinks the temporary name unless Commit succeeded, so an exception or an early return
 * leaves the target as it was.
 */
#include "platform/files/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace jvr::files {

namespace fs = std::filesystem;

int CreateNewFile(const fs::path& path, mode_t mode) noexcept {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
}

AtomicFile::AtomicFile(fs::path target, mode_t mode) : target_(std::move(target)) {
  // Shared by every AtomicFile in the process, so two of them for one target get different names;
  // the pid in the name keeps separate processes apart.
  static std::atomic<unsigned> counter{0};
  for (;;) {
    temp_ = target_;
    temp_ += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    fd_ = CreateNewFile(temp_, mode);
    if (fd_ >= 0) return;
    // EEXIST (an entry of that name already exists) or EINTR goes round again with the next
    // counter value; any other error throws.
    if (errno != EEXIST && errno != EINTR) Fail("cannot create file", errno);
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!done_) ::unlink(temp_.c_str());
}

void AtomicFile::Write(std::string_view data) {
  std::size_t offset = 0;
  while (offset < data.size()) {
    const ssize_t n = ::write(fd_, data.data() + offset, data.size() - offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write file", errno);
    }
    offset += static_cast<std::size_t>(n);
  }
}

void AtomicFile::Close() {
  if (fd_ < 0) return;
  // The fsync comes before the rename, so the data, and not only the new name, is on disk by the
  // time readers see the target.
  if (::fsync(fd_) != 0) Fail("cannot write file", errno);
  const int fd = fd_;
  // Cleared before close, so if close fails and throws, the destructor does not close the same
  // descriptor a second time.
  fd_ = -1;
  if (::close(fd) != 0) Fail("cannot write file", errno);
}

void AtomicFile::Commit() {
  Close();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail("cannot replace file", errno);
  done_ = true;
}

void AtomicFile::Fail(const char* what, int error) const {
  throw fs::filesystem_error(what, temp_, target_, std::error_code(error, std::generic_category()));
}

}  // namespace jvr::files
