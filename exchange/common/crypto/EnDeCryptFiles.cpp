#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/files/NewFile.h"

namespace jvr {
namespace {

namespace fs = std::filesystem;

// Package files are readable by the service's group, less what the process's umask takes.
constexpr mode_t kPackageFileMode = 0640;

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a failure to write the destination, as journalled.
std::string CreateFailure(const fs::path& file, const fs::filesystem_error& e) {
  return "Cannot create file \"" + file.string() + "\". " + std::strerror(e.code().value());
}

}  // namespace

bool EncryptFileForEmitent(const cryptoapi::KeyStore& store, const fs::path& source, const fs::path& destination,
                           std::string_view publicKeyHex, std::string& errorText, std::string_view container) {
  errorText.clear();
  try {
    // The archive is read and sealed piece by piece, so memory stays flat whatever its size.
    std::ifstream in(source, std::ios::binary);
    if (!in) throw FileError("Cannot open file \"" + source.string() + "\". " + std::strerror(errno));
    TEnDeCrypt crypt(store);
    TEnDeCrypt::EnvelopeStart start = crypt.BeginEnvelope(HexStrToBin(publicKeyHex), container);
    errorText = crypt.ErrorText();
    if (errorText.empty()) {
      files::AtomicFile out(destination, kPackageFileMode);
      out.Write(start.head);
      std::string buffer(1 << 20, '\0');
      while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.bad()) throw FileError("Cannot read file \"" + source.string() + "\". " + std::strerror(errno));
        const auto n = static_cast<std::size_t>(in.gcount());
        start.cipher->Apply(buffer.data(), n);
        out.Write(std::string_view(buffer.data(), n));
      }
      out.Commit();
    }
  } catch (const fs::filesystem_error& e) {
    errorText = CreateFailure(destination, e);
    errno = e.code().value();  // callers tell a full disk by it
  } catch (const std::exception& e) {
    errorText = e.what();
  }
  return errorText.empty();
}

bool DecryptPackageFile(const cryptoapi::KeyStore& store, const fs::path& source, const fs::path& destination,
                        std::string_view container, std::string& errorText) {
  errorText.clear();
  try {
    // The head is read first; the data is then deciphered piece by piece.
    std::ifstream in(source, std::ios::binary);
    if (!in) throw FileError("Cannot open file \"" + source.string() + "\". " + std::strerror(errno));
    std::string head(kMaxEnvelopeHead, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (in.bad()) throw FileError("Cannot read file \"" + source.string() + "\". " + std::strerror(errno));
    head.resize(static_cast<std::size_t>(in.gcount()));
    TEnDeCrypt crypt(store);
    TEnDeCrypt::EnvelopeOpening opening = crypt.OpenEnvelope(head, container);
    errorText = crypt.ErrorText();
    if (errorText.empty()) {
      files::AtomicFile out(destination, kPackageFileMode);
      std::string piece = head.substr(opening.dataOffset);
      std::string buffer(1 << 20, '\0');
      while (true) {
        opening.cipher->Apply(piece.data(), piece.size());
        out.Write(piece);
        if (!in) break;
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.bad()) throw FileError("Cannot read file \"" + source.string() + "\". " + std::strerror(errno));
        piece.assign(buffer.data(), static_cast<std::size_t>(in.gcount()));
      }
      out.Commit();
    }
  } catch (const fs::filesystem_error& e) {
    errorText = CreateFailure(destination, e);
    errno = e.code().value();  // callers tell a full disk by it
  } catch (const std::exception& e) {
    errorText = e.what();
  }
  return errorText.empty();
}

bool EncryptFileForEmitent(const fs::path& source, const fs::path& destination, std::string_view publicKeyHex,
                           std::string& errorText, std::string_view container) {
  try {
    return EncryptFileForEmitent(cryptoapi::KeyStore::FromSiteSettings(), source, destination, publicKeyHex, errorText,
                                 container);
  } catch (const std::exception& e) {
    errorText = e.what();
    return false;
  }
}

bool DecryptPackageFile(const fs::path& source, const fs::path& destination, std::string_view container,
                        std::string& errorText) {
  try {
    return DecryptPackageFile(cryptoapi::KeyStore::FromSiteSettings(), source, destination, container, errorText);
  } catch (const std::exception& e) {
    errorText = e.what();
    return false;
  }
}

}  // namespace jvr
