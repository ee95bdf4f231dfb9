#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "exchange/common/crypto/EnDeCrypt.h"

namespace jvr {
namespace {

namespace fs = std::filesystem;

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FileError("Cannot open file \"" + file.string() + "\". " + std::strerror(errno));
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) throw FileError("Cannot read file \"" + file.string() + "\". " + std::strerror(errno));
  return data.str();
}

// Writes a temporary file beside the destination and moves it onto the destination, so no reader
// ever sees half a file.
void WriteWholeFile(const fs::path& file, std::string_view data) {
  std::string temp = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  auto fail = [&](int error) {
    throw FileError("Cannot create file \"" + file.string() + "\". " + std::strerror(error));
  };
  if (fd < 0) fail(errno);
  ::fchmod(fd, 0640);
  std::size_t offset = 0;
  int error = 0;
  while (offset < data.size() && error == 0) {
    const ssize_t n = ::write(fd, data.data() + offset, data.size() - offset);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) offset += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    fail(error);
  }
}

}  // namespace

bool EncryptFileForEmitent(const cryptoapi::KeyStore& store, const fs::path& source, const fs::path& destination,
                           std::string_view publicKeyHex, std::string& errorText, std::string_view container) {
  errorText.clear();
  try {
    const std::string plain = ReadWholeFile(source);
    TEnDeCrypt crypt(store);
    const std::string envelope = crypt.EncryptStream(plain, HexStrToBin(publicKeyHex), container);
    errorText = crypt.ErrorText();
    if (errorText.empty()) WriteWholeFile(destination, envelope);
  } catch (const std::exception& e) {
    errorText = e.what();
  }
  return errorText.empty();
}

bool DecryptPackageFile(const cryptoapi::KeyStore& store, const fs::path& source, const fs::path& destination,
                        std::string_view container, std::string& errorText) {
  errorText.clear();
  try {
    const std::string envelope = ReadWholeFile(source);
    TEnDeCrypt crypt(store);
    const std::string plain = crypt.DecryptStream(envelope, container);
    errorText = crypt.ErrorText();
    if (errorText.empty()) WriteWholeFile(destination, plain);
  } catch (const std::exception& e) {
    errorText = e.what();
  }
  return errorText.empty();
}

bool EncryptFileForEmitent(const fs::path& source, const fs::path& destination, std::string_view publicKeyHex,
                           std::string& errorText, std::string_view container) {
  try {
    return EncryptFileForEmitent(cryptoapi::KeyStore::FromSiteSettings(), source, destination, publicKeyHex,
                                 errorText, container);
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
