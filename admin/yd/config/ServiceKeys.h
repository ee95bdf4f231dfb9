#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jvr::crypto {
class TEnDeCrypt;
}  // namespace jvr::crypto
namespace jvr::db {
class Session;
}

namespace jvr::ydadmin {

// The machine key container of the YD import: the web side seals its packages for its public key.
inline constexpr std::string_view kImportKeyContainer = "HYP_VT_SSTQJL";
// The exchange parameter holding the web side's public key (hex), for the export.
inline constexpr std::string_view kExportPublicKeyParam = "ExportPublicKey";

// A key operation that failed; the message is for the administrator.
class KeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the import container holds a key-exchange key (false when it cannot be read); a missing
// container is not made.
[[nodiscard]] bool HasImportKey(crypto::TEnDeCrypt& crypt);
// A new key pair in the import container (replacing an earlier one); its PUBLICKEYBLOB. A failure
// throws KeyError with the crypto error and leaves the earlier key as it was.
[[nodiscard]] std::string GenerateImportKey(crypto::TEnDeCrypt& crypt);
// The PUBLICKEYBLOB of the existing import key; KeyError when there is none.
[[nodiscard]] std::string ExportImportKey(crypto::TEnDeCrypt& crypt);
// Writes a public-key blob to a file the administrator chose (mode 0644: it is public).
void WriteKeyFile(const std::filesystem::path& file, std::string_view blob);

// The upper-case hex text of a web public-key file, after checking that the file is exactly one
// RSA key-exchange PUBLICKEYBLOB; KeyError otherwise.
[[nodiscard]] std::string ReadPublicKeyFileHex(const std::filesystem::path& file);
// Stores the hex text as ExportPublicKey in a unit of work of its own (rolled back on failure).
void StoreExportPublicKey(db::Session& session, const std::string& hex);

}  // namespace jvr::ydadmin
