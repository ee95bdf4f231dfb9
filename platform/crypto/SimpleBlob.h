#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crypto/RsaKey.h"

namespace jvr::cryptoapi {

// SIMPLEBLOB of a session key under an RSA key-exchange key: BLOBHEADER (type 1, version 2,
// session key algorithm), the algorithm id of the exchange key, then the PKCS#1 v1.5 encryption of
// the key bytes in reversed (little-endian) byte order.
[[nodiscard]] std::string MakeSimpleBlob(const RsaKey& exchangeKey, std::string_view sessionKey,
                                         std::uint32_t algorithm = CALG_RC4);

// The session key inside a SIMPLEBLOB, decrypted with the private exchange key. NTE_BAD_DATA when
// the blob is malformed or does not decrypt under this key, NTE_BAD_TYPE / NTE_BAD_ALGID for other
// kinds of blob.
[[nodiscard]] std::string OpenSimpleBlob(const RsaKey& exchangeKey, std::string_view blob,
                                         std::uint32_t algorithm = CALG_RC4);

}  // namespace jvr::cryptoapi
