/*
 * Provides RC4 as a stream, RC2-CBC, SHA-1 and MD5 digests, and random bytes, all through OpenSSL
 * algorithms fetched by name from LibContext(), so they come from its default and legacy
 * providers. An algorithm that cannot be fetched raises NTE_BAD_ALGID, a failed key setup
 * NTE_BAD_KEY, and failed processing NTE_BAD_DATA or NTE_FAIL. Rc4Stream keeps its cipher context
 * between calls, so consecutive Apply calls continue one key stream.
 */
#include "platform/crypto/Ciphers.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <limits>

#include "platform/crypto/CryptoApiError.h"

namespace jvr::cryptoapi {
namespace {

EvpCipherPtr FetchCipher(const char* name) {
  EvpCipherPtr cipher(EVP_CIPHER_fetch(LibContext(), name, nullptr));
  if (!cipher) throw CryptoApiError(NTE_BAD_ALGID, std::string("OpenSSL has no ") + name);
  return cipher;
}

std::string Digest(const char* name, std::string_view data) {
  EvpMdPtr md(EVP_MD_fetch(LibContext(), name, nullptr));
  if (!md) throw CryptoApiError(NTE_BAD_ALGID, std::string("OpenSSL has no ") + name);
  // EVP_MAX_MD_SIZE fits any digest; size reports the actual length, which is 20 bytes for SHA1
  // and 16 for MD5.
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!EVP_Digest(data.data(), data.size(), out, &size, md.get(), nullptr)) throw CryptoApiError(NTE_BAD_HASH);
  return std::string(reinterpret_cast<char*>(out), size);
}

std::string Rc2Cbc(bool encrypt, std::string_view key, unsigned effectiveBits, std::string_view input) {
  EvpCipherPtr cipher = FetchCipher("RC2-CBC");
  EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw CryptoApiError(NTE_NO_MEMORY);
  // The IV is always eight zero bytes, one RC2 block.
  const unsigned char iv[8] = {};
  // OSSL_PARAM_construct_size_t needs a size_t variable that lives until set_params has read it.
  size_t keyBits = effectiveBits;
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_RC2_KEYBITS, &keyBits), OSSL_PARAM_END};
  // The key length and the effective length first, so the key schedule uses them.
  if (!EVP_CipherInit_ex2(ctx.get(), cipher.get(), nullptr, nullptr, encrypt ? 1 : 0, nullptr) ||
      !EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size())) ||
      !EVP_CIPHER_CTX_set_params(ctx.get(), params) ||
      !EVP_CipherInit_ex2(ctx.get(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv, encrypt ? 1 : 0,
                          nullptr)) {
    throw CryptoApiError(NTE_BAD_KEY);
  }
  // The output size of input+16 is later passed as int, so larger inputs are refused with
  // NTE_BAD_LEN.
  if (input.size() > static_cast<std::size_t>(INT_MAX) - 16) throw CryptoApiError(NTE_BAD_LEN);
  // PKCS#5 padding adds 1 to 8 bytes, so 16 spare bytes are enough; for example, 16 plaintext
  // bytes encrypt to 24.
  std::string out(input.size() + 16, '\0');
  int written = 0;
  int last = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (!EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(input.data()),
                        static_cast<int>(input.size())) ||
      !EVP_CipherFinal_ex(ctx.get(), o + written, &last)) {
    throw CryptoApiError(NTE_BAD_DATA);
  }
  // Trims the buffer to what was produced; decrypting those 24 bytes gives back 16 once the
  // padding is removed.
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

}  // namespace

Rc4Stream::Rc4Stream(std::string_view key) : ctx_(EVP_CIPHER_CTX_new()) {
  if (!ctx_) throw CryptoApiError(NTE_NO_MEMORY);
  EvpCipherPtr cipher = FetchCipher("RC4");
  // The cipher is bound first without a key, so the key length can be set to the key's size before
  // the key is installed.
  if (!EVP_CipherInit_ex2(ctx_.get(), cipher.get(), nullptr, nullptr, 1, nullptr) ||
      !EVP_CIPHER_CTX_set_key_length(ctx_.get(), static_cast<int>(key.size())) ||
      !EVP_CipherInit_ex2(ctx_.get(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr, 1,
                          nullptr)) {
    throw CryptoApiError(NTE_BAD_KEY);
  }
}

void Rc4Stream::Apply(char* data, std::size_t size) {
  auto* p = reinterpret_cast<unsigned char*>(data);
  while (size > 0) {
    // Pieces of at most 1 MiB keep each length within int for EVP_CipherUpdate.
    const int piece = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
    int written = 0;
    // RC4 outputs exactly one byte per input byte, so any other count is treated as a failure.
    if (!EVP_CipherUpdate(ctx_.get(), p, &written, p, piece) || written != piece) throw CryptoApiError(NTE_FAIL);
    p += piece;
    size -= static_cast<std::size_t>(piece);
  }
}

std::string Rc2CbcEncrypt(std::string_view key, unsigned effectiveBits, std::string_view plain) {
  return Rc2Cbc(true, key, effectiveBits, plain);
}

std::string Rc2CbcDecrypt(std::string_view key, unsigned effectiveBits, std::string_view cipher) {
  // RC2 blocks are 8 bytes, so an empty or partial-block input cannot be valid ciphertext.
  if (cipher.empty() || cipher.size() % 8 != 0) throw CryptoApiError(NTE_BAD_DATA);
  return Rc2Cbc(false, key, effectiveBits, cipher);
}

std::string Sha1(std::string_view data) { return Digest("SHA1", data); }
std::string Md5(std::string_view data) { return Digest("MD5", data); }

std::string RandomBytes(std::size_t count) {
  std::string out(count, '\0');
  // A count of 0 skips the random source and returns an empty string.
  if (count > 0 && RAND_bytes_ex(LibContext(), reinterpret_cast<unsigned char*>(out.data()), count, 0) != 1) {
    throw CryptoApiError(NTE_FAIL, "the random source failed");
  }
  return out;
}

// bound must be above zero, since it is a divisor. limit is the largest multiple of bound that
// does not exceed the 64-bit maximum. For bound 10, limit is 18446744073709551610, so the accepted
// values split evenly over the ten results, and the six values above them are drawn again.
std::size_t RandomBelow(std::size_t bound) {
  // Rejection sampling: no bias towards the low values.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % bound;
  for (;;) {
    std::uint64_t value = 0;
    const std::string bytes = RandomBytes(sizeof value);
    // The eight random bytes are read most significant first into one 64-bit value.
    for (char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
    if (value < limit) return static_cast<std::size_t>(value % bound);
  }
}

}  // namespace jvr::cryptoapi
