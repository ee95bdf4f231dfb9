#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/crypto/LibContext.h"

namespace jvr::cryptoapi {

// RC4 as a running key stream: data given in pieces is processed as one stream.
class Rc4Stream {
 public:
  explicit Rc4Stream(std::string_view key);
  // Encrypts or decrypts `size` bytes in place.
  void Apply(char* data, std::size_t size);

 private:
  EvpCipherCtxPtr ctx_;
};

// RC2-CBC with a zero IV and PKCS#5 padding, the block handling of the CryptoAPI.
[[nodiscard]] std::string Rc2CbcEncrypt(std::string_view key, unsigned effectiveBits, std::string_view plain);
// NTE_BAD_DATA when the length or the padding is wrong.
[[nodiscard]] std::string Rc2CbcDecrypt(std::string_view key, unsigned effectiveBits, std::string_view cipher);

// Digests (raw bytes).
[[nodiscard]] std::string Sha1(std::string_view data);
[[nodiscard]] std::string Md5(std::string_view data);

// Bytes from the cryptographic random source.
[[nodiscard]] std::string RandomBytes(std::size_t count);
// A uniformly drawn number below `bound` (> 0), from the cryptographic random source.
[[nodiscard]] std::size_t RandomBelow(std::size_t bound);

}  // namespace jvr::cryptoapi
