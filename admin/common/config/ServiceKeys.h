#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jvr::crypto {
class TEnDeCrypt;
}  // namespace jvr::crypto

namespace jvr::admincommon {

struct AdminSide;

// A key operation that failed; the message is for the administrator.
class KeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The program's words for the failures of the key operations, from its vocabulary; each "%s" is
// filled in order.
struct KeyTexts {
  const std::string& notGenerated;    // "%s": the key store's error
  const std::string& notExported;     // "%s": the key store's error
  const std::string& fileNotWritten;  // "%s": the file
  const std::string& fileNotRead;     // "%s": the file (the system's reason follows after ": " where known)
  const std::string& notAPublicKey;   // "%s": the file
};

// The machine key container of the side's import key: its fixed name, or the prefix followed by
// the emitent's web id (decimal) where the side keeps one per emitent (`emitentWebId` is ignored
// otherwise).
[[nodiscard]] std::string KeyContainerName(const AdminSide& side, int emitentWebId = 0);

// Whether the container holds a key-exchange key (false when it cannot be read); a missing
// container is not made.
[[nodiscard]] bool HasExchangeKey(crypto::TEnDeCrypt& crypt, std::string_view container);
// A new key pair in the container (replacing an earlier one); its PUBLICKEYBLOB. A failure throws
// KeyError with the crypto error and leaves the earlier key as it was.
[[nodiscard]] std::string GenerateExchangeKey(crypto::TEnDeCrypt& crypt, std::string_view container,
                                              const KeyTexts& texts);
// The PUBLICKEYBLOB of the container's existing key; KeyError when there is none.
[[nodiscard]] std::string ExportExchangeKey(crypto::TEnDeCrypt& crypt, std::string_view container,
                                            const KeyTexts& texts);
// Writes a public-key blob to a file the administrator chose (mode 0644: it is public).
void WriteKeyFile(const std::filesystem::path& file, std::string_view blob, const KeyTexts& texts);

// The upper-case hex text of the other side's public-key file, after checking that the file is
// exactly one RSA key-exchange PUBLICKEYBLOB; KeyError otherwise.
[[nodiscard]] std::string ReadPublicKeyFileHex(const std::filesystem::path& file, const KeyTexts& texts);

}  // namespace jvr::admincommon
