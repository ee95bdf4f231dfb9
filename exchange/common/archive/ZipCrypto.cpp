/*
 * Implements the traditional zip password cipher. The constructor feeds each password byte through
 * Update into three keys. Each data byte is then XORed with StreamByte, which comes from the third
 * key, and the keys advance by the plain byte. Encryption and decryption therefore stay in step
 * only when they process the same header and body bytes in the same order from the same password.
 * The 12-byte header is handled first, and its last plain byte serves as a password check.
 */
#include "exchange/common/archive/ZipCrypto.h"

#include <random>

namespace jvr::archive {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Builds the reflected CRC-32 lookup table at compile time, so Crc32Step costs one lookup per
    // byte.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr auto kCrcTable = MakeCrcTable();

constexpr std::uint32_t Crc32Step(std::uint32_t crc, std::uint8_t byte) noexcept {
  return kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

}  // namespace

ZipCrypto::ZipCrypto(std::string_view password) noexcept : keys_{305419896u, 591751049u, 878082192u} {
  for (char c : password) Update(static_cast<std::uint8_t>(c));
}

std::uint8_t ZipCrypto::StreamByte() const noexcept {
  const std::uint32_t temp = (keys_[2] & 0xFFFF) | 2;
  return static_cast<std::uint8_t>(((temp * (temp ^ 1)) >> 8) & 0xFF);
}

void ZipCrypto::Update(std::uint8_t plain) noexcept {
  keys_[0] = Crc32Step(keys_[0], plain);
  keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
  keys_[2] = Crc32Step(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
}

std::string ZipCrypto::EncryptHeader(std::uint8_t check) {
  std::random_device random;
  std::string header(kHeaderSize, '\0');
  // The first eleven header bytes are random and only the last one carries the check byte.
  for (std::size_t i = 0; i + 1 < kHeaderSize; ++i) header[i] = static_cast<char>(random() & 0xFF);
  header[kHeaderSize - 1] = static_cast<char>(check);
  Encrypt(header);
  return header;
}

void ZipCrypto::Encrypt(char* data, std::size_t size) noexcept {
  for (std::size_t i = 0; i < size; ++i) {
    const auto plain = static_cast<std::uint8_t>(data[i]);
    data[i] = static_cast<char>(plain ^ StreamByte());
    // The keys advance by the plain byte, not the cipher byte; this is why Decrypt updates after
    // XORing and Encrypt before.
    Update(plain);
  }
}

bool ZipCrypto::DecryptHeader(std::string_view header, std::uint8_t check) noexcept {
  // A header of the wrong size is rejected before the keys are touched.
  if (header.size() != kHeaderSize) return false;
  std::string plain(header);
  // The keys advance even when the check fails, so a following Decrypt of the body continues from
  // the header.
  Decrypt(plain.data(), plain.size());
  return static_cast<std::uint8_t>(plain[kHeaderSize - 1]) == check;
}

void ZipCrypto::Decrypt(char* data, std::size_t size) noexcept {
  for (std::size_t i = 0; i < size; ++i) {
    const auto plain = static_cast<std::uint8_t>(static_cast<std::uint8_t>(data[i]) ^ StreamByte());
    data[i] = static_cast<char>(plain);
    Update(plain);
  }
}

}  // namespace jvr::archive
