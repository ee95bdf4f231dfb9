/*
 * Maps CryptoAPI error codes to the names of their constants and builds CryptoApiError messages
 * from those names.
 */
#include "platform/crypto/CryptoApiError.h"

#include <array>
#include <utility>

namespace jvr::cryptoapi {
namespace {

struct CodeName {
  std::uint32_t code;
  std::string_view name;
};

// #c turns the macro argument into its spelling, so each entry pairs a value with its own name.
#define JVR_CODE(c) \
  CodeName { c, #c }
constexpr std::array kCodes{
    JVR_CODE(ERROR_INVALID_HANDLE),
    JVR_CODE(ERROR_NOT_ENOUGH_MEMORY),
    JVR_CODE(ERROR_INVALID_PARAMETER),
    JVR_CODE(ERROR_CALL_NOT_IMPLEMENTED),
    JVR_CODE(ERROR_BUSY),
    JVR_CODE(ERROR_MORE_DATA),
    JVR_CODE(ERROR_NO_MORE_ITEMS),
    JVR_CODE(NTE_BAD_UID),
    JVR_CODE(NTE_BAD_HASH),
    JVR_CODE(NTE_BAD_KEY),
    JVR_CODE(NTE_BAD_LEN),
    JVR_CODE(NTE_BAD_DATA),
    JVR_CODE(NTE_BAD_SIGNATURE),
    JVR_CODE(NTE_BAD_ALGID),
    JVR_CODE(NTE_BAD_FLAGS),
    JVR_CODE(NTE_BAD_TYPE),
    JVR_CODE(NTE_BAD_HASH_STATE),
    JVR_CODE(NTE_NO_KEY),
    JVR_CODE(NTE_NO_MEMORY),
    JVR_CODE(NTE_EXISTS),
    JVR_CODE(NTE_DOUBLE_ENCRYPT),
    JVR_CODE(NTE_BAD_PROV_TYPE),
    JVR_CODE(NTE_BAD_PUBLIC_KEY),
    JVR_CODE(NTE_BAD_KEYSET),
    JVR_CODE(NTE_PROV_TYPE_NOT_DEF),
    JVR_CODE(NTE_PROV_TYPE_ENTRY_BAD),
    JVR_CODE(NTE_KEYSET_NOT_DEF),
    JVR_CODE(NTE_KEYSET_ENTRY_BAD),
    JVR_CODE(NTE_PROV_TYPE_NO_MATCH),
    JVR_CODE(NTE_SIGNATURE_FILE_BAD),
    JVR_CODE(NTE_PROVIDER_DLL_FAIL),
    JVR_CODE(NTE_PROV_DLL_NOT_FOUND),
    JVR_CODE(NTE_BAD_KEYSET_PARAM),
    JVR_CODE(NTE_FAIL),
};
#undef JVR_CODE

// Joins the name and the detail in parentheses; for example, NTE_BAD_DATA with detail "x" gives
// "NTE_BAD_DATA (x)". An empty detail leaves the bare name.
std::string MakeMessage(std::uint32_t code, const std::string& detail) {
  std::string message(ErrorCodeName(code));
  if (!detail.empty()) message += " (" + detail + ")";
  return message;
}

}  // namespace

// A linear search of kCodes in which the first matching entry wins; a code not in the table gets
// "unknown error".
std::string_view ErrorCodeName(std::uint32_t code) noexcept {
  for (const auto& entry : kCodes) {
    if (entry.code == code) return entry.name;
  }
  return "unknown error";
}

// MakeMessage reads detail before it is moved into detail_; this holds because the base class is
// initialised before the members.
CryptoApiError::CryptoApiError(std::uint32_t code, std::string detail)
    : std::runtime_error(MakeMessage(code, detail)), code_(code), detail_(std::move(detail)) {}

}  // namespace jvr::cryptoapi
