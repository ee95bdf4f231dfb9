/*
 * Makes a unique folder under the temporary directory and mounts a tmpfs of the given size on it,
 * so that writes there run out of space at that limit. On failure the reason is kept instead of
 * throwing. The destructor detaches the mount, if it was made, and removes the folder.
 */
#include "tests/testutils/SmallFileSystem.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace jvr::test {

SmallFileSystem::SmallFileSystem(std::size_t bytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "jvr-small-fs-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    reason_ = std::string("cannot make a folder: ") + std::strerror(errno);
    return;
  }
  path_ = pattern;
  // E.g. bytes 65536 give "size=65536,mode=0755".
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    reason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  // MNT_DETACH unmounts at once even while files there are still open; the folder is removed
  // afterwards, errors ignored.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace jvr::test
