#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace jvr::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "jvr-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  [[nodiscard]] std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Whole-file helpers for tests.
void WriteFile(const std::filesystem::path& file, std::string_view content);
[[nodiscard]] std::string ReadFile(const std::filesystem::path& file);

// Runs a shell command; returns its exit status (or -1 when it could not run).
int RunCommand(const std::string& command);

}  // namespace jvr::test
