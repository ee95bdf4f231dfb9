#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace jvr::archive {

// The traditional PKWARE password encryption of zip entries ("ZipCrypto"): three 32-bit keys
// driven by the password and the plain bytes, a 12-byte encryption header in front of the data.
class ZipCrypto {
 public:
  static constexpr std::size_t kHeaderSize = 12;

  explicit ZipCrypto(std::string_view password) noexcept;

  // The encrypted header for an entry whose check byte is `check` (the high byte of its CRC),
  // random otherwise; advances the keys as the reader will.
  [[nodiscard]] std::string EncryptHeader(std::uint8_t check);
  void Encrypt(std::string& data) noexcept { Encrypt(data.data(), data.size()); }
  void Encrypt(char* data, std::size_t size) noexcept;
  // Decrypts the header; true when its check byte matches (the password is likely right).
  [[nodiscard]] bool DecryptHeader(std::string_view header, std::uint8_t check) noexcept;
  void Decrypt(char* data, std::size_t size) noexcept;

 private:
  std::array<std::uint32_t, 3> keys_;

  [[nodiscard]] std::uint8_t StreamByte() const noexcept;
  void Update(std::uint8_t plain) noexcept;
};

}  // namespace jvr::archive
