/*
 * TEnDeCrypt combines a key store of named containers with a pass phrase and offers two services.
 * The first is an envelope: a byte stream is encrypted with a fresh RC4 session key, and that key
 * is wrapped for the receiver's public key. The second encrypts short strings with RC2-CBC under a
 * key taken from the SHA-1 of the pass phrase. Every fallible step runs through JVR_STEP, which
 * turns exceptions into text appended to errorText_ and clears ok. Later steps are guarded by ok,
 * so the first failure ends the chain. The envelope is laid out as a 4-byte little-endian blob
 * length, the blob, a 4-byte salt length, the salt, then the cipher text.
 */
#include "exchange/common/crypto/EnDeCrypt.h"

#include <optional>

#include "platform/crypto/Ciphers.h"
#include "platform/crypto/CryptoApiError.h"
#include "platform/crypto/LittleEndian.h"
#include "platform/crypto/SimpleBlob.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::crypto {
namespace {

using namespace cryptoapi;

constexpr unsigned kExchangeKeyBits = 512;
constexpr std::size_t kSessionKeySize = 16;  // 128-bit RC4
constexpr std::size_t kExportBuffer = 128;   // the sender's buffer for the session-key blob
constexpr std::size_t kStringKeySize = 16;   // RC2 key derived from the SHA-1 hash
constexpr unsigned kStringKeyBits = 128;     // effective key length of that key

constexpr std::string_view kAcquire = "Error CryptAcquireContext: ";
constexpr std::string_view kImport = "Error CryptImportKey: ";
constexpr std::string_view kGenKey = "Error CryptGenKey: ";
constexpr std::string_view kExport = "Error CryptExportKey: ";
constexpr std::string_view kGetUserKey = "Error CryptGetUserKey: ";
constexpr std::string_view kSetKeyParam = "Error CryptSetKeyParam: ";
constexpr std::string_view kEncrypt = "Error CryptEncrypt: ";
constexpr std::string_view kDecrypt = "Error CryptDecrypt: ";
constexpr std::string_view kHashCreating = "Error of hash creating: ";
constexpr std::string_view kDecryptHashCreating = "Error CryptCreateHash: ";

// A length word of the envelope, signed as the envelope's writer took it.
std::int32_t ReadLength(std::string_view bytes, std::size_t offset) {
  // Read signed, so a length word with its top bit set becomes negative and fails the range
  // checks.
  return static_cast<std::int32_t>(ReadLe32(bytes, offset));
}

struct Settings {
  KeyStore store;
  std::string passPhrase;
};

Settings FromSiteSettings() {
  const site::SiteSettings site;
  return Settings{KeyStore(site.KeyStore()), site.PassPhrase()};
}

}  // namespace

TEnDeCrypt::TEnDeCrypt() : keyStore_(std::filesystem::path()) {
  // The key store location and the pass phrase are read from SiteSettings once and moved into the
  // members.
  Settings settings = FromSiteSettings();
  keyStore_ = std::move(settings.store);
  passPhrase_ = std::move(settings.passPhrase);
}

TEnDeCrypt::TEnDeCrypt(KeyStore keyStore)
    : keyStore_(std::move(keyStore)), passPhrase_(site::site_defaults::kPassPhrase) {}

std::string_view TEnDeCrypt::ErrorCodeName(std::uint32_t code) noexcept { return cryptoapi::ErrorCodeName(code); }

void TEnDeCrypt::AddError(std::string_view prefix, std::uint32_t code, std::string_view detail) {
  // Entries are appended without a separator, so several failures across calls accumulate in one
  // text.
  errorText_ += prefix;
  errorText_ += cryptoapi::ErrorCodeName(code);
  if (!detail.empty()) {
    errorText_ += " (";
    errorText_ += detail;
    errorText_ += ")";
  }
}

// Runs one step; a failure becomes an error entry with the step's prefix.
#define JVR_STEP(prefix, ...)               \
  try {                                     \
    __VA_ARGS__;                            \
  } catch (const CryptoApiError& e) {       \
    AddError(prefix, e.code(), e.detail()); \
    ok = false;                             \
  } catch (const std::exception& e) {       \
    AddError(prefix, NTE_FAIL, e.what());   \
    ok = false;                             \
  }

bool TEnDeCrypt::ContainerExists(std::string_view container) { return keyStore_.ContainerExists(container); }

bool TEnDeCrypt::CreateContainer(std::string_view container) {
  bool ok = true;
  JVR_STEP(kAcquire, keyStore_.CreateContainer(container));
  return ok;
}

bool TEnDeCrypt::OpenOrCreate(std::string_view container) {
  bool ok = true;
  // A container is created only when missing; a failed creation skips the opening.
  if (!ContainerExists(container)) ok = CreateContainer(container);
  if (ok) JVR_STEP(kAcquire, keyStore_.OpenContainer(container));
  return ok;
}

TEnDeCrypt::EnvelopeStart TEnDeCrypt::BeginEnvelope(std::string_view publicKeyBlob, std::string_view container) {
  // On any failure start.cipher stays empty, which is how callers detect it, and head stays empty
  // too.
  EnvelopeStart start;
  bool ok = OpenOrCreate(container);
  std::optional<RsaKey> receiver;
  if (ok) JVR_STEP(kImport, receiver.emplace(RsaKey::FromPublicKeyBlob(publicKeyBlob)));
  std::string sessionKey;
  if (ok) JVR_STEP(kGenKey, sessionKey = RandomBytes(kSessionKeySize));
  std::string blob;
  if (ok) JVR_STEP(kExport, blob = MakeSimpleBlob(*receiver, sessionKey));
  // The wrapped key must fit the sender's 128-byte buffer, otherwise the failure is
  // ERROR_MORE_DATA.
  if (ok && blob.size() > kExportBuffer) {
    AddError(kExport, ERROR_MORE_DATA);
    ok = false;
  }
  if (ok) JVR_STEP(kEncrypt, start.cipher.emplace(sessionKey));
  if (!ok) return start;
  // Head layout: blob length, blob, then a zero salt length.
  AppendLe32(start.head, static_cast<std::uint32_t>(blob.size()));
  start.head += blob;
  AppendLe32(start.head, 0);  // a 128-bit key has no salt
  return start;
}

std::string TEnDeCrypt::EncryptStream(std::string_view plain, std::string_view publicKeyBlob,
                                      std::string_view container) {
  EnvelopeStart start = BeginEnvelope(publicKeyBlob, container);
  if (!start.cipher) return {};
  std::string out = std::move(start.head);
  // The plain bytes are copied after the head and encrypted in place from this offset.
  const std::size_t body = out.size();
  out.append(plain);
  bool ok = true;
  JVR_STEP(kEncrypt, start.cipher->Apply(out.data() + body, plain.size()));
  // If encryption fails, only the head is returned, without a body.
  if (!ok) out.resize(body);
  return out;
}

TEnDeCrypt::EnvelopeOpening TEnDeCrypt::OpenEnvelope(std::string_view envelope, std::string_view container) {
  EnvelopeOpening opening;
  bool ok = true;
  // A missing container is not made here: opening it fails.
  JVR_STEP(kAcquire, keyStore_.OpenContainer(container));
  std::optional<RsaKey> exchangeKey;
  if (ok) JVR_STEP(kGetUserKey, exchangeKey.emplace(keyStore_.ExchangeKey(container)));
  if (!ok) return opening;

  constexpr std::string_view kTruncated = "the file ends inside the envelope header";
  // The first length word needs four bytes.
  if (envelope.size() < 4) {
    AddError(kImport, NTE_BAD_DATA, kTruncated);
    return opening;
  }
  const std::int32_t blobLength = ReadLength(envelope, 0);
  // The blob must be longer than 12 bytes and at most 12 plus kMaxSessionBlobLength; anything
  // else, including a negative word, is rejected before use as a size.
  if (blobLength <= 12 || blobLength > 12 + kMaxSessionBlobLength) {
    AddError(kImport, NTE_BAD_DATA, "session key length " + std::to_string(blobLength) + " out of range");
    return opening;
  }
  const auto n = static_cast<std::size_t>(blobLength);
  // The blob and the salt length word after it must both be present; for example, n = 76 needs at
  // least 84 bytes.
  if (envelope.size() < 4 + n + 4) {
    AddError(kImport, NTE_BAD_DATA, kTruncated);
    return opening;
  }
  std::string sessionKey;
  JVR_STEP(kImport, sessionKey = OpenSimpleBlob(*exchangeKey, envelope.substr(4, n)));
  if (!ok) return opening;

  const std::int32_t saltLength = ReadLength(envelope, 4 + n);
  // The salt may be empty, but it may not be negative or larger than kMaxSaltLength.
  if (saltLength < 0 || saltLength > kMaxSaltLength) {
    AddError(kSetKeyParam, NTE_BAD_DATA, "salt length " + std::to_string(saltLength) + " out of range");
    return opening;
  }
  const auto m = static_cast<std::size_t>(saltLength);
  // With n = 76 and no salt, the data starts at offset 84, which becomes dataOffset.
  if (envelope.size() < 8 + n + m) {
    AddError(kSetKeyParam, NTE_BAD_DATA, kTruncated);
    return opening;
  }
  // The RC4 key is the session key followed by its salt.
  sessionKey.append(envelope.substr(8 + n, m));
  JVR_STEP(kDecrypt, opening.cipher.emplace(sessionKey));
  opening.dataOffset = 8 + n + m;
  return opening;
}

std::string TEnDeCrypt::DecryptStream(std::string_view envelope, std::string_view container) {
  EnvelopeOpening opening = OpenEnvelope(envelope, container);
  if (!opening.cipher) return {};
  // Everything after the salt is cipher text; an envelope without a body decrypts to an empty
  // string.
  std::string out(envelope.substr(opening.dataOffset));
  bool ok = true;
  JVR_STEP(kDecrypt, opening.cipher->Apply(out.data(), out.size()));
  // A failed decryption returns nothing rather than partly decrypted bytes.
  if (!ok) out.clear();
  return out;
}

bool TEnDeCrypt::EncryptString(std::string_view text, bool base64, std::string& result, bool hex) {
  result.clear();
  bool ok = true;
  std::string key;
  // The key is the first 16 of the 20 SHA-1 bytes of the pass phrase.
  JVR_STEP(kHashCreating, key = Sha1(passPhrase_).substr(0, kStringKeySize));
  std::string cipher;
  if (ok) JVR_STEP(kEncrypt, cipher = Rc2CbcEncrypt(key, kStringKeyBits, text));
  if (!ok) return false;
  if (base64) cipher = BinaryToBase64(cipher);
  // When both encodings are asked for, hex is applied to the base64 text; DecryptString undoes
  // them in the opposite order.
  if (hex) cipher = BinToHexStr(cipher);
  result = std::move(cipher);
  return true;
}

bool TEnDeCrypt::DecryptString(std::string_view text, bool base64, std::string& result, bool hex) {
  result.clear();
  bool ok = true;
  std::string key;
  JVR_STEP(kDecryptHashCreating, key = Sha1(passPhrase_).substr(0, kStringKeySize));
  if (!ok) return false;
  // Hex is decoded first, then base64, mirroring EncryptString.
  std::string cipher(hex ? HexStrToBin(text) : std::string(text));
  if (base64) {
    std::optional<std::string> decoded = Base64ToBinary(cipher);
    if (!decoded) {
      // Text that is not valid base64 is reported as bad data under the decrypt prefix.
      AddError(kDecrypt, NTE_BAD_DATA);
      return false;
    }
    cipher = std::move(*decoded);
  }
  std::string plain;
  JVR_STEP(kDecrypt, plain = Rc2CbcDecrypt(key, kStringKeyBits, cipher));
  // result is set only on success, so it stays cleared on failure.
  if (ok) result = std::move(plain);
  return ok;
}

std::string TEnDeCrypt::GenerateExchangeKey(std::string_view container) {
  bool ok = OpenOrCreate(container);
  std::optional<RsaKey> pair;
  if (ok)
    JVR_STEP(kGenKey, pair.emplace(RsaKey::Generate(kExchangeKeyBits)); keyStore_.StoreExchangeKey(container, *pair));
  if (!ok) return {};
  // The public blob is read back from the container after storing; an empty string means failure.
  return ExportPublicKeyBlob(container);
}

std::string TEnDeCrypt::ExportPublicKeyBlob(std::string_view container) {
  bool ok = OpenOrCreate(container);
  std::optional<RsaKey> key;
  if (ok) JVR_STEP(kGetUserKey, key.emplace(keyStore_.ExchangeKey(container)));
  std::string blob;
  if (ok) JVR_STEP(kExport, blob = key->PublicKeyBlob());
  return blob;
}

bool TEnDeCrypt::HasExchangeKey(std::string_view container) {
  bool ok = OpenOrCreate(container);
  bool has = false;
  if (ok) JVR_STEP(kGetUserKey, has = keyStore_.HasExchangeKey(container));
  // False both when opening fails and when the container has no key; errorText_ tells the two
  // apart.
  return ok && has;
}

#undef JVR_STEP

std::string_view ErrorCodeName(std::uint32_t code) noexcept { return cryptoapi::ErrorCodeName(code); }

bool EncryptConfigString(std::string_view text, std::string_view passPhrase, bool base64, std::string& result,
                         std::string& errorText, bool hex) {
  // A fresh object with an empty key-store path holds only this call's errors; success is judged
  // by an empty error text.
  TEnDeCrypt crypt{KeyStore(std::filesystem::path())};
  crypt.SetPassPhrase(passPhrase);
  crypt.EncryptString(text, base64, result, hex);
  errorText = crypt.ErrorText();
  return errorText.empty();
}

bool DecryptConfigString(std::string_view text, std::string_view passPhrase, bool base64, std::string& result,
                         std::string& errorText, bool hex) {
  TEnDeCrypt crypt{KeyStore(std::filesystem::path())};
  crypt.SetPassPhrase(passPhrase);
  crypt.DecryptString(text, base64, result, hex);
  errorText = crypt.ErrorText();
  return errorText.empty();
}

}  // namespace jvr::crypto
