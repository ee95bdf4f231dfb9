#include "admin/common/config/IniSecret.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/text/Cp1251.h"
#include "platform/text/IniFile.h"

namespace jvr::admincommon {
namespace {

// The cipher is whole blocks of eight bytes: sixteen hex digits each.
constexpr std::size_t kHexBlock = 16;

bool IsStoredHex(std::string_view value) {
  return !value.empty() && value.size() % kHexBlock == 0 && std::all_of(value.begin(), value.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  });
}

std::optional<std::string> Decrypt(std::string_view value, std::string_view passPhrase) {
  if (!IsStoredHex(value)) return std::nullopt;
  std::string plain;
  std::string error;
  if (!crypto::DecryptConfigString(value, passPhrase, false, plain, error, true) || !error.empty()) return std::nullopt;
  return text::Cp1251ToUtf8(plain);
}

std::string Encrypt(std::string_view secret, std::string_view passPhrase) {
  std::string cipher;
  std::string error;
  if (!crypto::EncryptConfigString(text::Utf8ToCp1251(secret), passPhrase, false, cipher, error, true) ||
      !error.empty()) {
    throw std::runtime_error("The password cannot be encrypted: " + error);
  }
  return cipher;
}

}  // namespace

std::string ReadIniSecret(text::IniFile& ini, std::string_view section, std::string_view key,
                          std::string_view passPhrase) {
  const std::string stored = ini.ReadString(section, key);
  if (stored.empty()) return {};
  // Whole cipher blocks are ours: one that does not decrypt (another pass phrase, a damaged file)
  // gives no secret and stays as it is, since writing it again would lose it.
  if (IsStoredHex(stored)) return Decrypt(stored, passPhrase).value_or(std::string());
  // A clear value: it never stays in the file.
  try {
    WriteIniSecret(ini, section, key, stored, passPhrase);
  } catch (const std::exception&) {
    // The file stays as it was; the next read tries again.
  }
  return stored;
}

void WriteIniSecret(text::IniFile& ini, std::string_view section, std::string_view key, std::string_view secret,
                    std::string_view passPhrase) {
  // Encrypted as Windows-1251, a character the code page lacks would come back as "?".
  if (const std::string lacking = text::CharsOutsideCp1251(secret); !lacking.empty()) throw UnstorableSecret(lacking);
  ini.WriteString(section, key, secret.empty() ? std::string() : Encrypt(secret, passPhrase));
}

}  // namespace jvr::admincommon
