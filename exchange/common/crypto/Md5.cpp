/*
 * Wraps the platform MD5 into a 16-byte array and formats it as lower-case hex. KeyedDigest hashes
 * the text with the key appended after it.
 */
#include "exchange/common/crypto/Md5.h"

#include <algorithm>

#include "platform/crypto/Ciphers.h"

namespace jvr::crypto {

MD5Digest MD5String(std::string_view text) {
  const std::string bytes = cryptoapi::Md5(text);
  MD5Digest digest{};
  // Only the first 16 bytes of the platform result are copied, which is the MD5 digest length.
  std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()), digest.size(), digest.begin());
  return digest;
}

// Lower-case digits, unlike the upper-case digits of BinToHexStr.
std::string MD5DigestToHex(const MD5Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (std::uint8_t byte : digest) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

std::string KeyedDigest(std::string_view text, std::string_view key) {
  std::string joined;
  joined.reserve(text.size() + key.size());
  joined.append(text).append(key);
  return MD5DigestToHex(MD5String(joined));
}

}  // namespace jvr::crypto
