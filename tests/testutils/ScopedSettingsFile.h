#pragma once

#include <filesystem>

#include "tests/testutils/ScopedEnv.h"

namespace jvr::test {

// Points JVR_SETTINGS (the site settings file) at a file for the life of the object, restoring the
// earlier value.
class ScopedSettingsFile {
 public:
  explicit ScopedSettingsFile(const std::filesystem::path& file) : env_("JVR_SETTINGS", file.string()) {}

 private:
  ScopedEnv env_;
};

}  // namespace jvr::test
