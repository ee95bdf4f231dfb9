#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace jvr::files {

// Makes a new file with `mode` less the process's umask, as every file this system writes (the
// units set 0027; mkstemp would force 0600). Never takes an existing entry nor follows a link. The
// open descriptor (write only, close-on-exec), or -1 with errno set.
[[nodiscard]] int CreateNewFile(const std::filesystem::path& path, mode_t mode) noexcept;

// A file written under a temporary name beside its destination (made by CreateNewFile) and moved
// onto the destination by Commit, replacing it, so no reader ever sees half a file. Abandoned, it
// removes the temporary file. Failures throw std::filesystem::filesystem_error with the system's
// error code.
class AtomicFile {
 public:
  AtomicFile(std::filesystem::path target, mode_t mode);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The temporary file's descriptor, for callers that set its owner or exact mode.
  [[nodiscard]] int fd() const noexcept { return fd_; }
  [[nodiscard]] const std::filesystem::path& target() const noexcept { return target_; }

  void Write(std::string_view data);
  // Writes the data to the disk and closes the file; Commit does it when not done.
  void Close();
  // Renames the written file onto the target.
  void Commit();

 private:
  [[noreturn]] void Fail(const char* what, int error) const;

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool done_ = false;
};

}  // namespace jvr::files
