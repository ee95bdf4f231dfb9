#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jvr::cryptoapi {

// Error codes of the Windows CryptoAPI, with the values of the Windows headers; the error entries
// of the exchange programs name them.
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_CALL_NOT_IMPLEMENTED = 120;
inline constexpr std::uint32_t ERROR_BUSY = 170;
inline constexpr std::uint32_t ERROR_MORE_DATA = 234;
inline constexpr std::uint32_t ERROR_NO_MORE_ITEMS = 259;
inline constexpr std::uint32_t NTE_BAD_UID = 0x80090001;
inline constexpr std::uint32_t NTE_BAD_HASH = 0x80090002;
inline constexpr std::uint32_t NTE_BAD_KEY = 0x80090003;
inline constexpr std::uint32_t NTE_BAD_LEN = 0x80090004;
inline constexpr std::uint32_t NTE_BAD_DATA = 0x80090005;
inline constexpr std::uint32_t NTE_BAD_SIGNATURE = 0x80090006;
inline constexpr std::uint32_t NTE_BAD_ALGID = 0x80090008;
inline constexpr std::uint32_t NTE_BAD_FLAGS = 0x80090009;
inline constexpr std::uint32_t NTE_BAD_TYPE = 0x8009000A;
inline constexpr std::uint32_t NTE_BAD_HASH_STATE = 0x8009000C;
inline constexpr std::uint32_t NTE_NO_KEY = 0x8009000D;
inline constexpr std::uint32_t NTE_NO_MEMORY = 0x8009000E;
inline constexpr std::uint32_t NTE_EXISTS = 0x8009000F;
inline constexpr std::uint32_t NTE_DOUBLE_ENCRYPT = 0x80090012;
inline constexpr std::uint32_t NTE_BAD_PROV_TYPE = 0x80090014;
inline constexpr std::uint32_t NTE_BAD_PUBLIC_KEY = 0x80090015;
inline constexpr std::uint32_t NTE_BAD_KEYSET = 0x80090016;
inline constexpr std::uint32_t NTE_PROV_TYPE_NOT_DEF = 0x80090017;
inline constexpr std::uint32_t NTE_PROV_TYPE_ENTRY_BAD = 0x80090018;
inline constexpr std::uint32_t NTE_KEYSET_NOT_DEF = 0x80090019;
inline constexpr std::uint32_t NTE_KEYSET_ENTRY_BAD = 0x8009001A;
inline constexpr std::uint32_t NTE_PROV_TYPE_NO_MATCH = 0x8009001B;
inline constexpr std::uint32_t NTE_SIGNATURE_FILE_BAD = 0x8009001C;
inline constexpr std::uint32_t NTE_PROVIDER_DLL_FAIL = 0x8009001D;
inline constexpr std::uint32_t NTE_PROV_DLL_NOT_FOUND = 0x8009001E;
inline constexpr std::uint32_t NTE_BAD_KEYSET_PARAM = 0x8009001F;
inline constexpr std::uint32_t NTE_FAIL = 0x80090020;

// The constant's name ("NTE_BAD_DATA"), or "unknown error" for a code outside the table.
[[nodiscard]] std::string_view ErrorCodeName(std::uint32_t code) noexcept;

// A failed CryptoAPI-style operation: the error code the CryptoAPI would report, and for failures
// of the machine itself (a key file that cannot be written) a detail text.
class CryptoApiError : public std::runtime_error {
 public:
  explicit CryptoApiError(std::uint32_t code, std::string detail = {});
  [[nodiscard]] std::uint32_t code() const noexcept { return code_; }
  [[nodiscard]] const std::string& detail() const noexcept { return detail_; }

 private:
  std::uint32_t code_;
  std::string detail_;
};

}  // namespace jvr::cryptoapi
