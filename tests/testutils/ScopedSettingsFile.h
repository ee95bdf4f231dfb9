#pragma once

#include <filesystem>
#include <string>

namespace jvr::test {

// Points JVR_SETTINGS (the site settings file) at a file for the life of the object, restoring the
// earlier value.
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
