#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace jvr::test {

// The known-answer files written by the CryptoAPI (tests/data/cryptoapi, described by its
// README.md; or the folder named by JVR_CRYPTOAPI_FIXTURES).
[[nodiscard]] std::filesystem::path CryptoApiFixtures();
[[nodiscard]] std::string ReadFixture(std::string_view relativePath);

// Points JVR_SETTINGS at a file for the life of the object (restoring the earlier value).
class ScopedSettingsFile {
 public:
  explicit ScopedSettingsFile(const std::filesystem::path& file);
  ~ScopedSettingsFile();
  ScopedSettingsFile(const ScopedSettingsFile&) = delete;
  ScopedSettingsFile& operator=(const ScopedSettingsFile&) = delete;

 private:
  bool hadValue_ = false;
  std::string oldValue_;
};

}  // namespace jvr::test
