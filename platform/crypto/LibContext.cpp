/*
 * Owns one OpenSSL library context with the default and legacy providers, made on the first call
 * to LibContext() and kept for the rest of the process. The deleters below let unique_ptr free
 * each kind of OpenSSL handle.
 */
#include "platform/crypto/LibContext.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <stdexcept>

namespace jvr::cryptoapi {
namespace {

class OwnContext {
 public:
  OwnContext() : ctx_(OSSL_LIB_CTX_new()) {
    if (!ctx_) throw std::runtime_error("OpenSSL: cannot create a library context");
    defaultProvider_ = OSSL_PROVIDER_load(ctx_, "default");
    legacyProvider_ = OSSL_PROVIDER_load(ctx_, "legacy");
    // Both providers are required; whatever was loaded is released before the throw, because no
    // destructor runs after a constructor throws.
    if (!defaultProvider_ || !legacyProvider_) {
      Release();
      throw std::runtime_error("OpenSSL: cannot load the default and legacy providers");
    }
  }
  ~OwnContext() { Release(); }
  OwnContext(const OwnContext&) = delete;
  OwnContext& operator=(const OwnContext&) = delete;

  [[nodiscard]] OSSL_LIB_CTX* get() const noexcept { return ctx_; }

 private:
  OSSL_LIB_CTX* ctx_;
  OSSL_PROVIDER* defaultProvider_ = nullptr;
  OSSL_PROVIDER* legacyProvider_ = nullptr;

  // Providers are unloaded before the context that holds them is freed, and the members are nulled
  // so that a second call does nothing.
  void Release() noexcept {
    if (legacyProvider_) OSSL_PROVIDER_unload(legacyProvider_);
    if (defaultProvider_) OSSL_PROVIDER_unload(defaultProvider_);
    legacyProvider_ = defaultProvider_ = nullptr;
    if (ctx_) OSSL_LIB_CTX_free(ctx_);
    ctx_ = nullptr;
  }
};

}  // namespace

OSSL_LIB_CTX* LibContext() {
  // A function-local static is initialised once, even when first calls race; if the constructor
  // throws, the next call tries again.
  static OwnContext context;
  return context.get();
}

void EvpPkeyFree::operator()(EVP_PKEY* p) const noexcept { EVP_PKEY_free(p); }
void EvpPkeyCtxFree::operator()(EVP_PKEY_CTX* p) const noexcept { EVP_PKEY_CTX_free(p); }
void EvpCipherFree::operator()(EVP_CIPHER* p) const noexcept { EVP_CIPHER_free(p); }
void EvpCipherCtxFree::operator()(EVP_CIPHER_CTX* p) const noexcept { EVP_CIPHER_CTX_free(p); }
void EvpMdFree::operator()(EVP_MD* p) const noexcept { EVP_MD_free(p); }
void BioFree::operator()(BIO* p) const noexcept { BIO_free(p); }

}  // namespace jvr::cryptoapi
