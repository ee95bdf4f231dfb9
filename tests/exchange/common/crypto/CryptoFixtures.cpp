#include "tests/exchange/common/crypto/CryptoFixtures.h"

#include <cstdlib>

#include "tests/testutils/TempDir.h"

namespace jvr::test {

std::filesystem::path CryptoApiFixtures() {
  if (const char* env = std::getenv("JVR_CRYPTOAPI_FIXTURES"); env && *env) return env;
  return JVR_CRYPTOAPI_FIXTURES;
}

std::string ReadFixture(std::string_view relativePath) { return ReadFile(CryptoApiFixtures() / relativePath); }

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
