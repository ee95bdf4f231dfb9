/*
 * Points JVR_SETTINGS at a file while the object lives, remembering whether it was set and to
 * what, so the destructor can restore the old value or unset it.
 */
#include "tests/testutils/ScopedSettingsFile.h"

#include <cstdlib>

namespace jvr::test {

ScopedSettingsFile::ScopedSettingsFile(const std::filesystem::path& file) {
  if (const char* old = std::getenv("JVR_SETTINGS")) {
    hadValue_ = true;
    oldValue_ = old;
  }
  ::setenv("JVR_SETTINGS", file.c_str(), 1);
}

ScopedSettingsFile::~ScopedSettingsFile() {
  if (hadValue_) {
    ::setenv("JVR_SETTINGS", oldValue_.c_str(), 1);
  } else {
    ::unsetenv("JVR_SETTINGS");
  }
}

}  // namespace jvr::test
