#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace jvr::crypto {

using MD5Digest = std::array<std::uint8_t, 16>;

// MD5 (RFC 1321) of all bytes of the text.
[[nodiscard]] MD5Digest MD5String(std::string_view text);

// 32 lower-case hexadecimal digits, two per byte in byte order.
[[nodiscard]] std::string MD5DigestToHex(const MD5Digest& digest);

// MD5DigestToHex(MD5String(text + key)): signs and checks the subjects of package letters; the
// callers pass the subject key of the site settings.
[[nodiscard]] std::string KeyedDigest(std::string_view text, std::string_view key);

}  // namespace jvr::crypto
