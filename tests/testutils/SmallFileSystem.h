#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace jvr::test {

// A small tmpfs mounted on a fresh folder, so that writers run into a real full disk ("No space
// left on device"); unmounted and removed when the object goes away. Mounting needs the right to
// mount (root in the test machines): `mounted()` says whether it worked, `reason()` why not.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::size_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  [[nodiscard]] bool mounted() const noexcept { return mounted_; }
  [[nodiscard]] const std::string& reason() const noexcept { return reason_; }
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace jvr::test
