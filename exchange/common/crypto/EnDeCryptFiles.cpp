#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "exchange/common/crypto/EnDeCrypt.h"

namespace jvr {
namespace {

namespace fs = std::filesystem;

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file written under a temporary name beside its destination and moved onto the destination when
// complete, so no reader ever sees half a file. Abandoned, it removes the temporary file.
class AtomicFile {
 public:
  explicit AtomicFile(fs::path file) : file_(std::move(file)), temp_(file_.string() + ".XXXXXX") {
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) Fail(errno);
    ::fchmod(fd_, 0640);
  }
  ~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!done_) ::unlink(temp_.c_str());
  }
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(std::string_view data) {
    std::size_t offset = 0;
    while (offset < data.size()) {
      const ssize_t n = ::write(fd_, data.data() + offset, data.size() - offset);
      if (n < 0 && errno != EINTR) Fail(errno);
      if (n > 0) offset += static_cast<std::size_t>(n);
    }
  }
  void Commit() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    if (::rename(temp_.c_str(), file_.c_str()) != 0) Fail(errno);
    done_ = true;
  }

 private:
  [[noreturn]] void Fail(int error) const {
    throw FileError("Cannot create file \"" + file_.string() + "\". " + std::strerror(error));
  }
  fs::path file_;
  std::string temp_;
  int fd_ = -1;
  bool done_ = false;
};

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
      AtomicFile out(destination);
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
      AtomicFile out(destination);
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
