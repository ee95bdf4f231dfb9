#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crypto/LibContext.h"

namespace jvr::cryptoapi {

// Algorithm identifiers and blob types of the CryptoAPI.
inline constexpr std::uint32_t CALG_RC2 = 0x6602;
inline constexpr std::uint32_t CALG_RC4 = 0x6801;
inline constexpr std::uint32_t CALG_SHA1 = 0x8004;
inline constexpr std::uint32_t CALG_RSA_KEYX = 0xA400;
inline constexpr std::uint32_t CALG_RSA_SIGN = 0x2400;
inline constexpr std::uint8_t SIMPLEBLOB = 0x01;
inline constexpr std::uint8_t PUBLICKEYBLOB = 0x06;
inline constexpr std::uint8_t PRIVATEKEYBLOB = 0x07;
inline constexpr std::uint8_t CUR_BLOB_VERSION = 0x02;

// An RSA key-exchange key (public, or the whole pair). Blobs are the CryptoAPI's byte layouts:
// BLOBHEADER, RSAPUBKEY ("RSA1"/"RSA2", bit length, public exponent), then the numbers
// little-endian. Every failure throws CryptoApiError with the code the CryptoAPI would give.
class RsaKey {
 public:
  // A new pair of `bits` bits, public exponent 65537.
  [[nodiscard]] static RsaKey Generate(unsigned bits);
  [[nodiscard]] static RsaKey FromPublicKeyBlob(std::string_view blob);
  [[nodiscard]] static RsaKey FromPrivateKeyBlob(std::string_view blob);
  // A private key in PEM (PKCS#8), as the key store keeps it.
  [[nodiscard]] static RsaKey FromPem(std::string_view pem);

  // PUBLICKEYBLOB of the key (84 bytes for 512 bits), algorithm CALG_RSA_KEYX.
  [[nodiscard]] std::string PublicKeyBlob() const;
  // PEM (PKCS#8, unencrypted) of the private key.
  [[nodiscard]] std::string PrivatePem() const;

  [[nodiscard]] unsigned bits() const;
  [[nodiscard]] std::size_t size() const { return (bits() + 7) / 8; }

  // PKCS#1 v1.5 (type 2) encryption; the result is big-endian, `size()` bytes.
  [[nodiscard]] std::string EncryptPkcs1(std::string_view data) const;
  // Inverse of EncryptPkcs1 with the private key; NTE_BAD_DATA when the padding does not check out.
  [[nodiscard]] std::string DecryptPkcs1(std::string_view cipher) const;

  [[nodiscard]] EVP_PKEY* get() const noexcept { return key_.get(); }

 private:
  explicit RsaKey(EvpPkeyPtr key) : key_(std::move(key)) {}
  EvpPkeyPtr key_;
};

}  // namespace jvr::cryptoapi
