#pragma once

#include <openssl/types.h>

#include <memory>

namespace jvr::cryptoapi {

// The OpenSSL library context of our own in which every crypto routine of the system runs: the
// default provider plus the legacy one (RC2, RC4). The process-wide default context is never
// changed. Made on first use, safe from any thread.
[[nodiscard]] OSSL_LIB_CTX* LibContext();

// Owners of OpenSSL handles.
struct EvpPkeyFree {
  void operator()(EVP_PKEY* p) const noexcept;
};
struct EvpPkeyCtxFree {
  void operator()(EVP_PKEY_CTX* p) const noexcept;
};
struct EvpCipherFree {
  void operator()(EVP_CIPHER* p) const noexcept;
};
struct EvpCipherCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const noexcept;
};
struct EvpMdFree {
  void operator()(EVP_MD* p) const noexcept;
};
struct BioFree {
  void operator()(BIO* p) const noexcept;
};
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;
using EvpPkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, EvpPkeyCtxFree>;
using EvpCipherPtr = std::unique_ptr<EVP_CIPHER, EvpCipherFree>;
using EvpCipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, EvpCipherCtxFree>;
using EvpMdPtr = std::unique_ptr<EVP_MD, EvpMdFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;

}  // namespace jvr::cryptoapi
