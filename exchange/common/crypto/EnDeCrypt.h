#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/common/crypto/Encoding.h"
#include "exchange/common/crypto/Md5.h"
#include "exchange/common/crypto/RandomString.h"
#include "platform/crypto/Ciphers.h"
#include "platform/crypto/KeyStore.h"

namespace jvr::crypto {

// The crypto object of the exchange programs and the administration programs: the ".dat" envelope
// of packages, machine key containers and their key-exchange keys, string encryption with a pass
// phrase. All strings are single-byte (Windows-1251) byte strings; convert program text with
// text::Utf8ToCp1251 first.
//
// Failures never throw: each failing step appends one entry to the error text, a fixed prefix
// naming the CryptoAPI call ("Error CryptImportKey: ") followed by the error code's name
// ("NTE_BAD_DATA"). An operation failed when ErrorText() is not empty after it; nothing clears it.
// Use one object per job and thread.
class TEnDeCrypt {
 public:
  // Uses the key store of the site settings.
  TEnDeCrypt();
  explicit TEnDeCrypt(cryptoapi::KeyStore keyStore);

  // Default pass phrase of the site settings ("BoltSwiftLadder" when not set).
  void SetPassPhrase(std::string_view passPhrase) { passPhrase_ = passPhrase; }
  [[nodiscard]] const std::string& PassPhrase() const noexcept { return passPhrase_; }
  [[nodiscard]] const std::string& ErrorText() const noexcept { return errorText_; }
  [[nodiscard]] const cryptoapi::KeyStore& keyStore() const noexcept { return keyStore_; }

  [[nodiscard]] bool ContainerExists(std::string_view container);
  bool CreateContainer(std::string_view container);

  // The ".dat" envelope of `plain` for the receiver's PUBLICKEYBLOB. The container only has to exist
  // (it is made when missing); its keys are not used.
  [[nodiscard]] std::string EncryptStream(std::string_view plain, std::string_view publicKeyBlob,
                                          std::string_view container);
  // The same in two steps, for data that is never held whole: the envelope's head (session key
  // blob and salt) and the cipher that then runs over the data, in any pieces. No head when a step
  // failed (the error text says which).
  struct EnvelopeStart {
    std::string head;
    std::optional<cryptoapi::Rc4Stream> cipher;
  };
  [[nodiscard]] EnvelopeStart BeginEnvelope(std::string_view publicKeyBlob, std::string_view container);

  // The cipher of an envelope whose head `start` holds (at least kMaxEnvelopeHead bytes of the file,
  // or all of it), and where the data begins. No cipher when a step failed (the error text says
  // which); DecryptStream's checks and errors are these.
  struct EnvelopeOpening {
    std::optional<cryptoapi::Rc4Stream> cipher;
    std::size_t dataOffset = 0;
  };
  [[nodiscard]] EnvelopeOpening OpenEnvelope(std::string_view start, std::string_view container);

  // The plain data of an envelope, with the key-exchange key of the container. A missing container
  // is an error ("Error CryptAcquireContext: NTE_BAD_KEYSET"); nothing is created.
  [[nodiscard]] std::string DecryptStream(std::string_view envelope, std::string_view container);

  // RC2 with the key from the SHA-1 hash of the pass phrase; then Base64, then hex when flagged.
  bool EncryptString(std::string_view text, bool base64, std::string& result, bool hex);
  bool DecryptString(std::string_view text, bool base64, std::string& result, bool hex);

  // Makes the container when missing, generates a new 512-bit key-exchange pair in it (replacing
  // an earlier one) and answers its PUBLICKEYBLOB (empty on failure).
  [[nodiscard]] std::string GenerateExchangeKey(std::string_view container);
  // Makes the container when missing; the PUBLICKEYBLOB of its key-exchange key.
  [[nodiscard]] std::string ExportPublicKeyBlob(std::string_view container);
  // Makes the container when missing; whether it holds a key-exchange key. False, with the error
  // text set, when a failure was recorded.
  [[nodiscard]] bool HasExchangeKey(std::string_view container);

  [[nodiscard]] static std::string_view ErrorCodeName(std::uint32_t code) noexcept;
  [[nodiscard]] static std::string KeyedDigest(std::string_view text, std::string_view key) {
    return crypto::KeyedDigest(text, key);
  }

 private:
  cryptoapi::KeyStore keyStore_;
  std::string passPhrase_;
  std::string errorText_;

  void AddError(std::string_view prefix, std::uint32_t code, std::string_view detail = {});
  bool OpenOrCreate(std::string_view container);
};

// Exact size limits of the envelope reader.
inline constexpr std::int32_t kMaxSessionBlobLength = 2048;
inline constexpr std::int32_t kMaxSaltLength = 512;
// The longest head an envelope can have: blob length, blob, salt length, salt.
inline constexpr std::size_t kMaxEnvelopeHead = 4 + 12 + kMaxSessionBlobLength + 4 + kMaxSaltLength;

// Loads the source file, decodes the hex key, runs EncryptStream and writes the envelope to the
// destination only when no error was recorded. A source that cannot be read gives an error text
// too. True when the error text is empty.
bool EncryptFileForEmitent(const std::filesystem::path& source, const std::filesystem::path& destination,
                           std::string_view publicKeyHex, std::string& errorText, std::string_view container);
// Loads the envelope, runs DecryptStream and writes the plain data only when no error was recorded.
bool DecryptPackageFile(const std::filesystem::path& source, const std::filesystem::path& destination,
                        std::string_view container, std::string& errorText);
// Same with an explicit key store (tests, administration programs).
bool EncryptFileForEmitent(const cryptoapi::KeyStore& store, const std::filesystem::path& source,
                           const std::filesystem::path& destination, std::string_view publicKeyHex,
                           std::string& errorText, std::string_view container);
bool DecryptPackageFile(const cryptoapi::KeyStore& store, const std::filesystem::path& source,
                        const std::filesystem::path& destination, std::string_view container, std::string& errorText);

// String encryption with a given pass phrase; Connection.ini uses base64 = false, hex = true.
// True when the error text is empty.
bool EncryptConfigString(std::string_view text, std::string_view passPhrase, bool base64, std::string& result,
                         std::string& errorText, bool hex);
bool DecryptConfigString(std::string_view text, std::string_view passPhrase, bool base64, std::string& result,
                         std::string& errorText, bool hex);

// The error code's constant name ("NTE_BAD_KEYSET"), or "unknown error".
[[nodiscard]] std::string_view ErrorCodeName(std::uint32_t code) noexcept;

}  // namespace jvr::crypto
