/*
 * Converts RSA keys between the CryptoAPI blob layout, PEM text and OpenSSL EVP_PKEY objects, and
 * encrypts and decrypts with PKCS#1 v1.5 type 2 padding. A blob starts with a 20-byte header: the
 * type and version bytes, two reserved bytes, then little-endian words for the algorithm at offset
 * 4, the magic at 8, the bit length at 12 and the public exponent at 16. The key's numbers follow,
 * also little-endian. Imports validate the header with CheckHeader, turn each number into a BIGNUM
 * and pass them to FromData through a parameter builder.
 */
#include "platform/crypto/RsaKey.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/crypto/CryptoApiError.h"
#include "platform/crypto/LittleEndian.h"

namespace jvr::cryptoapi {
namespace {

struct BnFree {
  // BN_clear_free wipes the number before freeing it, which matters for the private factors and
  // exponents held here.
  void operator()(BIGNUM* p) const noexcept { BN_clear_free(p); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;
struct ParamBldFree {
  void operator()(OSSL_PARAM_BLD* p) const noexcept { OSSL_PARAM_BLD_free(p); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* p) const noexcept { OSSL_PARAM_free(p); }
};

constexpr std::uint32_t kMagicRsa1 = 0x31415352;  // "RSA1"
constexpr std::uint32_t kMagicRsa2 = 0x32415352;  // "RSA2"
constexpr std::size_t kHeaderSize = 8 + 12;       // BLOBHEADER + RSAPUBKEY

// Reads the bytes least significant first, which is the order the blob stores them in.
BnPtr BnFromLe(std::string_view bytes) {
  BnPtr bn(BN_lebin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr));
  if (!bn) throw CryptoApiError(NTE_NO_MEMORY);
  return bn;
}

// Pads the high end with zero bytes up to size; a number too large for size throws NTE_BAD_KEY.
std::string BnToLe(const BIGNUM* bn, std::size_t size) {
  std::string out(size, '\0');
  if (BN_bn2lebinpad(bn, reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(size)) < 0) {
    throw CryptoApiError(NTE_BAD_KEY);
  }
  return out;
}

BnPtr GetBn(EVP_PKEY* key, const char* name) {
  BIGNUM* bn = nullptr;
  if (!EVP_PKEY_get_bn_param(key, name, &bn)) throw CryptoApiError(NTE_BAD_KEY);
  return BnPtr(bn);
}

// Checks BLOBHEADER and RSAPUBKEY; answers the bit length.
unsigned CheckHeader(std::string_view blob, std::uint8_t type, std::uint32_t magic) {
  if (blob.size() < kHeaderSize) throw CryptoApiError(NTE_BAD_DATA);
  if (static_cast<std::uint8_t>(blob[0]) != type) throw CryptoApiError(NTE_BAD_TYPE);
  if (static_cast<std::uint8_t>(blob[1]) != CUR_BLOB_VERSION) throw CryptoApiError(NTE_BAD_DATA);
  const std::uint32_t algorithm = ReadLe32(blob, 4);
  if (algorithm != CALG_RSA_KEYX && algorithm != CALG_RSA_SIGN) throw CryptoApiError(NTE_BAD_ALGID);
  // A wrong magic gives NTE_BAD_PUBLIC_KEY for a public blob and NTE_BAD_DATA for a private one.
  if (ReadLe32(blob, 8) != magic) throw CryptoApiError(magic == kMagicRsa1 ? NTE_BAD_PUBLIC_KEY : NTE_BAD_DATA);
  const std::uint32_t bits = ReadLe32(blob, 12);
  // The bit length must be a whole number of bytes between 384 and 16384; 2048 passes, while 2049
  // and 256 fail.
  if (bits < 384 || bits > 16384 || bits % 8 != 0) throw CryptoApiError(NTE_BAD_DATA);
  return bits;
}

// selection says whether the parameters form only a public key or a full key pair; if OpenSSL
// rejects them, the result is NTE_BAD_DATA.
EvpPkeyPtr FromData(OSSL_PARAM_BLD* bld, int selection) {
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld));
  if (!params) throw CryptoApiError(NTE_NO_MEMORY);
  EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(LibContext(), "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
      EVP_PKEY_fromdata(ctx.get(), &key, selection, params.get()) <= 0) {
    throw CryptoApiError(NTE_BAD_DATA);
  }
  return EvpPkeyPtr(key);
}

}  // namespace

// Only the bit count is set, so the public exponent is OpenSSL's default.
RsaKey RsaKey::Generate(unsigned bits) {
  EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(LibContext(), "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), static_cast<int>(bits)) <= 0 ||
      EVP_PKEY_generate(ctx.get(), &key) <= 0) {
    throw CryptoApiError(NTE_FAIL, "RSA key generation failed");
  }
  return RsaKey(EvpPkeyPtr(key));
}

RsaKey RsaKey::FromPublicKeyBlob(std::string_view blob) {
  const unsigned bits = CheckHeader(blob, PUBLICKEYBLOB, kMagicRsa1);
  // For 2048 bits the modulus is 256 bytes, so the blob needs at least 276 bytes.
  const std::size_t size = bits / 8;
  if (blob.size() < kHeaderSize + size) throw CryptoApiError(NTE_BAD_DATA);
  BnPtr n = BnFromLe(blob.substr(kHeaderSize, size));
  BnPtr e(BN_new());
  // The exponent comes from the header word at offset 16, not from bytes after the modulus.
  if (!e || !BN_set_word(e.get(), ReadLe32(blob, 16))) throw CryptoApiError(NTE_NO_MEMORY);
  if (BN_is_zero(n.get()) || BN_is_zero(e.get())) throw CryptoApiError(NTE_BAD_DATA);
  std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> bld(OSSL_PARAM_BLD_new());
  if (!bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get())) {
    throw CryptoApiError(NTE_NO_MEMORY);
  }
  return RsaKey(FromData(bld.get(), EVP_PKEY_PUBLIC_KEY));
}

RsaKey RsaKey::FromPrivateKeyBlob(std::string_view blob) {
  const unsigned bits = CheckHeader(blob, PRIVATEKEYBLOB, kMagicRsa2);
  const std::size_t full = bits / 8;
  // half rounds up: 2048 bits give full 256 and half 128, so the blob needs 20 + 2*256 + 5*128 =
  // 1172 bytes.
  const std::size_t half = (bits + 15) / 16;
  if (blob.size() < kHeaderSize + 2 * full + 5 * half) throw CryptoApiError(NTE_BAD_DATA);
  std::size_t offset = kHeaderSize;
  auto take = [&](std::size_t size) {
    BnPtr bn = BnFromLe(blob.substr(offset, size));
    offset += size;
    return bn;
  };
  // The numbers are taken in the blob's order: modulus, both primes, both CRT exponents, the
  // coefficient, then the private exponent; take advances offset after each one.
  BnPtr n = take(full), p = take(half), q = take(half), dp = take(half), dq = take(half), qinv = take(half),
        d = take(full);
  BnPtr e(BN_new());
  if (!e || !BN_set_word(e.get(), ReadLe32(blob, 16))) throw CryptoApiError(NTE_NO_MEMORY);
  std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> bld(OSSL_PARAM_BLD_new());
  if (!bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_D, d.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, p.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, q.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dp.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dq.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qinv.get())) {
    throw CryptoApiError(NTE_NO_MEMORY);
  }
  return RsaKey(FromData(bld.get(), EVP_PKEY_KEYPAIR));
}

// Only a private key is read, with no passphrase; anything unreadable or not RSA gives
// NTE_BAD_KEYSET.
RsaKey RsaKey::FromPem(std::string_view pem) {
  BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) throw CryptoApiError(NTE_NO_MEMORY);
  EVP_PKEY* key = PEM_read_bio_PrivateKey_ex(bio.get(), nullptr, nullptr, nullptr, LibContext(), nullptr);
  if (!key) throw CryptoApiError(NTE_BAD_KEYSET, "the key file cannot be read");
  // The key is owned before the type check, so a non-RSA key is freed when the check throws.
  EvpPkeyPtr owned(key);
  if (!EVP_PKEY_is_a(key, "RSA")) throw CryptoApiError(NTE_BAD_KEYSET, "the key file holds no RSA key");
  return RsaKey(std::move(owned));
}

unsigned RsaKey::bits() const { return static_cast<unsigned>(EVP_PKEY_get_bits(key_.get())); }

// Writes the header that FromPublicKeyBlob checks, always with CALG_RSA_KEYX as the algorithm,
// followed by the modulus padded to bits/8 bytes. An exponent wider than 32 bits does not fit the
// header word and throws NTE_BAD_KEY.
std::string RsaKey::PublicKeyBlob() const {
  const unsigned keyBits = bits();
  BnPtr n = GetBn(key_.get(), OSSL_PKEY_PARAM_RSA_N);
  BnPtr e = GetBn(key_.get(), OSSL_PKEY_PARAM_RSA_E);
  if (BN_num_bits(e.get()) > 32) throw CryptoApiError(NTE_BAD_KEY);
  std::string blob;
  blob.push_back(static_cast<char>(PUBLICKEYBLOB));
  blob.push_back(static_cast<char>(CUR_BLOB_VERSION));
  blob.append(2, '\0');
  AppendLe32(blob, CALG_RSA_KEYX);
  AppendLe32(blob, kMagicRsa1);
  AppendLe32(blob, keyBits);
  AppendLe32(blob, static_cast<std::uint32_t>(BN_get_word(e.get())));
  blob += BnToLe(n.get(), keyBits / 8);
  return blob;
}

// The PEM has no cipher and no passphrase; the text is copied out of the memory BIO before the BIO
// is freed.
std::string RsaKey::PrivatePem() const {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || !PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr)) {
    throw CryptoApiError(NTE_BAD_KEY);
  }
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::string RsaKey::EncryptPkcs1(std::string_view data) const {
  EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(LibContext(), key_.get(), nullptr));
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) {
    throw CryptoApiError(NTE_BAD_KEY);
  }
  std::size_t outSize = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(data.data());
  // The first call has no output buffer and only reports the size; input too long for the key and
  // padding fails here with NTE_BAD_LEN.
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outSize, in, data.size()) <= 0) throw CryptoApiError(NTE_BAD_LEN);
  std::string out(outSize, '\0');
  if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outSize, in, data.size()) <= 0) {
    throw CryptoApiError(NTE_BAD_LEN);
  }
  out.resize(outSize);
  return out;
}

std::string RsaKey::DecryptPkcs1(std::string_view cipher) const {
  // Raw RSA, then the type 2 padding checked here: 00 02, at least eight non-zero bytes, 00, data.
  const std::size_t k = size();
  // The ciphertext must be exactly the modulus size, for example 256 bytes for a 2048-bit key.
  if (cipher.size() != k) throw CryptoApiError(NTE_BAD_DATA);
  EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(LibContext(), key_.get(), nullptr));
  // RSA_NO_PADDING makes OpenSSL return the whole decrypted block, so the padding can be checked
  // below.
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_NO_PADDING) <= 0) {
    throw CryptoApiError(NTE_BAD_KEY);
  }
  std::string block(k, '\0');
  std::size_t outSize = k;
  if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(block.data()), &outSize,
                       reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size()) <= 0 ||
      outSize != k) {
    throw CryptoApiError(NTE_BAD_DATA);
  }
  if (block[0] != 0 || block[1] != 2) throw CryptoApiError(NTE_BAD_DATA);
  std::size_t separator = 2;
  while (separator < k && block[separator] != 0) ++separator;
  // The separator must exist at index 10 or later, which leaves at least eight padding bytes at
  // indexes 2 to 9; a zero at index 9 is refused.
  if (separator == k || separator < 10) throw CryptoApiError(NTE_BAD_DATA);
  // The data is everything after the separator; a separator at the last byte gives an empty
  // string.
  return block.substr(separator + 1);
}

}  // namespace jvr::cryptoapi
