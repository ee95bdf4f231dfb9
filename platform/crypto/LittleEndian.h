#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jvr::cryptoapi {

// The key blobs and envelopes store their numbers as 32-bit little-endian words.

// The word at `offset` of `bytes` (the caller has checked that four bytes are there).
[[nodiscard]] inline std::uint32_t ReadLe32(std::string_view bytes, std::size_t offset) noexcept {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

inline void AppendLe32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace jvr::cryptoapi
