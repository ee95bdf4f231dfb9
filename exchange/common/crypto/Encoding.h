#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jvr::crypto {

// Two upper-case hex digits per byte.
[[nodiscard]] std::string BinToHexStr(std::string_view bytes);
// Bytes from pairs of hex digits of either case; an odd last digit is ignored, and decoding stops
// at the first pair that is not hex.
[[nodiscard]] std::string HexStrToBin(std::string_view hex);

// Base64 as CryptBinaryToString(CRYPT_STRING_BASE64) writes it: lines of 64 characters, each
// ended by "\r\n".
[[nodiscard]] std::string BinaryToBase64(std::string_view bytes);
// Base64 as CryptStringToBinary(CRYPT_STRING_BASE64) reads it: line breaks and blanks are skipped;
// nothing when the text is not Base64.
[[nodiscard]] std::optional<std::string> Base64ToBinary(std::string_view text);

}  // namespace jvr::crypto
