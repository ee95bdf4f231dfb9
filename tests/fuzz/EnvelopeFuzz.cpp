// The ".dat" envelope reader with the private key of the CryptoAPI fixtures: any bytes end in
// plain data or an error text, never in a crash or an exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using namespace jvr;

constexpr std::string_view kContainer = "JVR_WEB_1";

std::string ReadFixture(const char* name) {
  std::ifstream in(std::filesystem::path(JVR_CRYPTOAPI_FIXTURES) / name, std::ios::binary);
  if (!in) std::abort();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const cryptoapi::KeyStore& Store() {
  static const cryptoapi::KeyStore store = [] {
    cryptoapi::KeyStore made(fuzz::ScratchFolder() / "keys");
    made.CreateContainer(kContainer);
    made.StoreExchangeKey(kContainer, cryptoapi::RsaKey::FromPrivateKeyBlob(ReadFixture("key_a.priv")));
    return made;
  }();
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view envelope(reinterpret_cast<const char*>(data), size);
  crypto::TEnDeCrypt crypt(Store());
  const std::string plain = crypt.DecryptStream(envelope, kContainer);
  // The plain data is never longer than the cipher text.
  if (crypt.ErrorText().empty() && plain.size() > size) std::abort();

  // The file routine reads the head and the data apart.
  const std::filesystem::path file = fuzz::WriteInput("package.dat", data, size);
  std::string error;
  (void)crypto::DecryptPackageFile(Store(), file, fuzz::ScratchFolder() / "package.zip", kContainer, error);
  return 0;
}
