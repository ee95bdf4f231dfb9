#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/files/NewFile.h"

namespace jvr::crypto {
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

// Reads the next piece of `source` into `buffer`; the number of bytes read (0 at its end).
std::size_t ReadPiece(std::ifstream& in, const fs::path& source, std::string& buffer) {
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  if (in.bad()) throw FileError("Cannot read file \"" + source.string() + "\". " + std::strerror(errno));
  return static_cast<std::size_t>(in.gcount());
}

// Runs `body`, which writes `destination`; its failure becomes `errorText`. True when it is empty.
template <class Body>
bool WriteReported(const fs::path& destination, std::string& errorText, const Body& body) {
  errorText.clear();
  try {
    body();
  } catch (const fs::filesystem_error& e) {
    errorText = CreateFailure(destination, e);
    errno = e.code().value();  // callers tell a full disk by it
  } catch (const std::exception& e) {
    errorText = e.what();
  }
  return errorText.empty();
}

}  // namespace

bool EncryptFileForEmitent(const cryptoapi::KeyStore& store, const fs::path& source, const fs::path& destination,
                           std::string_view publicKeyHex, std::string& errorText, std::string_view container) {
  return WriteReported(destination, errorText, [&] {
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
        const std::size_t n = ReadPiece(in, source, buffer);
        start.cipher->Apply(buffer.data(), n);
        out.Write(std::string_view(buffer.data(), n));
      }
      out.Commit();
    }
  });
}

bool DecryptPackageFile(const cryptoapi::KeyStore& store, const fs::path& source, const fs::path& destination,
                        std::string_view container, std::string& errorText) {
  return WriteReported(destination, errorText, [&] {
    // The head is read first; the data is then deciphered piece by piece.
    std::ifstream in(source, std::ios::binary);
    if (!in) throw FileError("Cannot open file \"" + source.string() + "\". " + std::strerror(errno));
    std::string head(kMaxEnvelopeHead, '\0');
    head.resize(ReadPiece(in, source, head));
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
        piece.assign(buffer.data(), ReadPiece(in, source, buffer));
      }
      out.Commit();
    }
  });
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

}  // namespace jvr::crypto
