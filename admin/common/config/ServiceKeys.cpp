/*
 * Names, checks, makes, exports and reads the side's key-exchange keys through TEnDeCrypt. Each
 * failure becomes a KeyError whose message is one of the KeyTexts, filled with the file or the
 * crypto error. A public-key file has its size checked first, must then parse and serialize back
 * to the same bytes, and only then is returned as hex.
 */
#include "admin/common/config/ServiceKeys.h"

#include <fstream>
#include <iterator>

#include "ComUnits/LangUtils.h"
#include "admin/common/AdminSide.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/crypto/CryptoApiError.h"
#include "platform/crypto/RsaKey.h"

namespace jvr::admincommon {
namespace {

// A 4096-bit key's blob has 532 bytes; anything much larger is not a key file.
constexpr std::uintmax_t kMaxKeyFileSize = 4096;

// Each byte becomes two upper-case hex digits, high nibble first: the byte 0x3A becomes "3A", and
// an empty input gives an empty string.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0x0F];
  }
  return hex;
}

}  // namespace

// With the prefix "Imp" and per-emitent containers, id 42 gives "Imp42"; otherwise the name is the
// prefix alone.
std::string KeyContainerName(const AdminSide& side, int emitentWebId) {
  std::string name(side.keyContainer);
  if (side.keyContainerPerEmitent) name += std::to_string(emitentWebId);
  return name;
}

bool HasExchangeKey(crypto::TEnDeCrypt& crypt, std::string_view container) {
  // Asking makes no container.
  if (!crypt.keyStore().ContainerExists(container)) return false;
  return crypt.HasExchangeKey(container);
}

std::string GenerateExchangeKey(crypto::TEnDeCrypt& crypt, std::string_view container, const KeyTexts& texts) {
  std::string blob = crypt.GenerateExchangeKey(container);
  // Either reported error text or an empty blob counts as a failure.
  if (!crypt.ErrorText().empty() || blob.empty()) {
    throw KeyError(comunits::FillText(texts.notGenerated, {crypt.ErrorText()}));
  }
  return blob;
}

std::string ExportExchangeKey(crypto::TEnDeCrypt& crypt, std::string_view container, const KeyTexts& texts) {
  std::string blob = crypt.ExportPublicKeyBlob(container);
  if (!crypt.ErrorText().empty() || blob.empty()) {
    throw KeyError(comunits::FillText(texts.notExported, {crypt.ErrorText()}));
  }
  return blob;
}

void WriteKeyFile(const std::filesystem::path& file, std::string_view blob, const KeyTexts& texts) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
  out.close();
  // The check comes after close so that a failed final flush is reported too.
  if (!out) throw KeyError(comunits::FillText(texts.fileNotWritten, {file.string()}));
}

std::string ReadPublicKeyFileHex(const std::filesystem::path& file, const KeyTexts& texts) {
  const std::string notAPublicKey = comunits::FillText(texts.notAPublicKey, {file.string()});
  std::error_code ec;
  // The size is checked before reading, so an oversized or empty file is refused without being
  // loaded.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw KeyError(comunits::FillText(texts.fileNotRead, {file.string()}) + ": " + ec.message());
  if (size == 0 || size > kMaxKeyFileSize) throw KeyError(notAPublicKey);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened shows up here as failbit without eof.
  if (!in.eof() && in.fail()) throw KeyError(comunits::FillText(texts.fileNotRead, {file.string()}));
  // Exactly one key-exchange PUBLICKEYBLOB: it reads as a key and is written back byte for byte.
  bool ok = false;
  try {
    ok = cryptoapi::RsaKey::FromPublicKeyBlob(bytes).PublicKeyBlob() == bytes;
  } catch (const cryptoapi::CryptoApiError&) {
    ok = false;
  }
  if (!ok) throw KeyError(notAPublicKey);
  return Hex(bytes);
}

}  // namespace jvr::admincommon
