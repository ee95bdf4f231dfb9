#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace jvr::test {

// The known-answer files written by the CryptoAPI (tests/data/cryptoapi, described by its
// README.md; or the folder named by JVR_CRYPTOAPI_FIXTURES).
[[nodiscard]] std::filesystem::path CryptoApiFixtures();
[[nodiscard]] std::string ReadFixture(std::string_view relativePath);

}  // namespace jvr::test
