/*
 * Finds the folder of known-answer files: a non-empty JVR_CRYPTOAPI_FIXTURES environment variable
 * wins over the built-in JVR_CRYPTOAPI_FIXTURES path, and ReadFixture reads a file relative to
 * that folder.
 */
#include "tests/exchange/common/crypto/CryptoFixtures.h"

#include <cstdlib>

#include "tests/testutils/TempDir.h"

namespace jvr::test {

std::filesystem::path CryptoApiFixtures() {
  if (const char* env = std::getenv("JVR_CRYPTOAPI_FIXTURES"); env && *env) return env;
  return JVR_CRYPTOAPI_FIXTURES;
}

std::string ReadFixture(std::string_view relativePath) { return ReadFile(CryptoApiFixtures() / relativePath); }

}  // namespace jvr::test
