/*
 * Wraps a session key in a SIMPLEBLOB under an RSA exchange key, and unwraps it again.
 * MakeSimpleBlob encrypts the key with PKCS#1 v1.5, reverses the big-endian result into the blob's
 * little-endian order and puts the 12-byte header in front of it. OpenSimpleBlob checks that
 * header, reverses the bytes back before decrypting, and accepts only 5 to 16 key bytes.
 */
#include "platform/crypto/SimpleBlob.h"

#include <algorithm>

#include "platform/crypto/CryptoApiError.h"
#include "platform/crypto/LittleEndian.h"

namespace jvr::cryptoapi {
namespace {

constexpr std::size_t kHeaderSize = 8 + 4;  // BLOBHEADER + algorithm of the exchange key
// Session keys of the RC4 and RC2 providers: 40 to 128 bits.
constexpr std::size_t kMinSessionKey = 5;
constexpr std::size_t kMaxSessionKey = 16;

}  // namespace

std::string MakeSimpleBlob(const RsaKey& exchangeKey, std::string_view sessionKey, std::uint32_t algorithm) {
  std::string encrypted = exchangeKey.EncryptPkcs1(sessionKey);
  // EncryptPkcs1 returns big-endian bytes, while the blob stores them little-endian;
  // OpenSimpleBlob undoes this reversal.
  std::reverse(encrypted.begin(), encrypted.end());
  std::string blob;
  blob.push_back(static_cast<char>(SIMPLEBLOB));
  blob.push_back(static_cast<char>(CUR_BLOB_VERSION));
  // The two reserved bytes of BLOBHEADER are always written as zero.
  blob.append(2, '\0');
  AppendLe32(blob, algorithm);
  AppendLe32(blob, CALG_RSA_KEYX);
  blob += encrypted;
  return blob;
}

std::string OpenSimpleBlob(const RsaKey& exchangeKey, std::string_view blob, std::uint32_t algorithm) {
  if (blob.size() < kHeaderSize) throw CryptoApiError(NTE_BAD_DATA);
  if (static_cast<std::uint8_t>(blob[0]) != SIMPLEBLOB) throw CryptoApiError(NTE_BAD_TYPE);
  if (static_cast<std::uint8_t>(blob[1]) != CUR_BLOB_VERSION) throw CryptoApiError(NTE_BAD_DATA);
  if (ReadLe32(blob, 4) != algorithm || ReadLe32(blob, 8) != CALG_RSA_KEYX) throw CryptoApiError(NTE_BAD_ALGID);
  std::string encrypted(blob.substr(kHeaderSize));
  // For a 512-bit exchange key, size() is (512 + 7) / 8 = 64, so the whole blob must be exactly 12
  // + 64 = 76 bytes.
  if (encrypted.size() != exchangeKey.size()) throw CryptoApiError(NTE_BAD_DATA);
  std::reverse(encrypted.begin(), encrypted.end());
  std::string key = exchangeKey.DecryptPkcs1(encrypted);
  if (key.size() < kMinSessionKey || key.size() > kMaxSessionKey) throw CryptoApiError(NTE_BAD_DATA);
  return key;
}

}  // namespace jvr::cryptoapi
