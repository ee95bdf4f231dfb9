#include "platform/crypto/KeyStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/crypto/CryptoApiError.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::cryptoapi {
namespace {

namespace fs = std::filesystem;

// The store is shared by the administrators' desktop users (who make and replace keys) and the
// services' user (who reads them), all members of the store's group: the store folder is installed
// 2770 root:jvr, and every container and key file takes the store's group (setgid folders).
// Containers are 2770 so that another administrator can replace a key; key files 0640.
constexpr mode_t kFolderMode = 02770;
constexpr mode_t kKeyFileMode = 0640;

bool IsBareName(std::string_view name) noexcept {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (char c : name) {
    if (c == '/' || c == '\0') return false;
  }
  return true;
}

[[noreturn]] void ThrowSystem(const fs::path& path, int error) {
  throw CryptoApiError(NTE_FAIL, path.string() + ": " + std::strerror(error));
}

class Fd {
 public:
  explicit Fd(int fd) noexcept : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int get() const noexcept { return fd_; }
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

KeyStore::KeyStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

KeyStore KeyStore::FromSiteSettings() { return KeyStore(SiteSettings().KeyStore()); }

fs::path KeyStore::ContainerPath(std::string_view name) const {
  if (!IsBareName(name)) throw CryptoApiError(NTE_BAD_KEYSET_PARAM);
  return folder_ / std::string(name);
}

bool KeyStore::ContainerExists(std::string_view name) const noexcept {
  if (!IsBareName(name)) return false;
  std::error_code ec;
  return fs::is_directory(folder_ / std::string(name), ec);
}

void KeyStore::CreateContainer(std::string_view name) const {
  const fs::path container = ContainerPath(name);
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) {
    // The store itself (and the folders above it) when missing.
    fs::create_directories(folder_, ec);
    if (ec) ThrowSystem(folder_, ec.value());
    ::chmod(folder_.c_str(), kFolderMode);
  }
  if (::mkdir(container.c_str(), kFolderMode) != 0) {
    if (errno == EEXIST) throw CryptoApiError(NTE_EXISTS);
    ThrowSystem(container, errno);
  }
  ::chmod(container.c_str(), kFolderMode);
}

void KeyStore::OpenContainer(std::string_view name) const {
  const fs::path container = ContainerPath(name);
  std::error_code ec;
  if (!fs::is_directory(container, ec)) throw CryptoApiError(NTE_BAD_KEYSET);
}

bool KeyStore::HasExchangeKey(std::string_view name) const {
  OpenContainer(name);
  std::error_code ec;
  return fs::exists(ContainerPath(name) / kExchangeKeyFile, ec);
}

RsaKey KeyStore::ExchangeKey(std::string_view name) const {
  OpenContainer(name);
  const fs::path file = ContainerPath(name) / kExchangeKeyFile;
  std::error_code ec;
  if (!fs::exists(file, ec)) throw CryptoApiError(NTE_NO_KEY);
  std::ifstream in(file, std::ios::binary);
  if (!in) ThrowSystem(file, errno);
  std::ostringstream text;
  text << in.rdbuf();
  return RsaKey::FromPem(text.str());
}

void KeyStore::StoreExchangeKey(std::string_view name, const RsaKey& key) const {
  OpenContainer(name);
  const fs::path file = ContainerPath(name) / kExchangeKeyFile;
  const std::string pem = key.PrivatePem();
  std::string temp = file.string() + ".XXXXXX";
  Fd fd(::mkstemp(temp.data()));
  if (fd.get() < 0) ThrowSystem(file, errno);
  bool done = false;
  struct Cleanup {
    const std::string& path;
    const bool& done;
    ~Cleanup() {
      if (!done) ::unlink(path.c_str());
    }
  } cleanup{temp, done};
  if (::fchmod(fd.get(), kKeyFileMode) != 0) ThrowSystem(file, errno);
  // The container's group, also where the folder lost its setgid bit (the services read the file
  // through that group).
  struct stat folder {};
  if (::stat(ContainerPath(name).c_str(), &folder) != 0) ThrowSystem(file, errno);
  struct stat made {};
  if (::fstat(fd.get(), &made) != 0) ThrowSystem(file, errno);
  if (made.st_gid != folder.st_gid && ::fchown(fd.get(), static_cast<uid_t>(-1), folder.st_gid) != 0) {
    ThrowSystem(file, errno);
  }
  std::size_t offset = 0;
  while (offset < pem.size()) {
    const ssize_t n = ::write(fd.get(), pem.data() + offset, pem.size() - offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowSystem(file, errno);
    }
    offset += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) ThrowSystem(file, errno);
  if (::close(fd.release()) != 0) ThrowSystem(file, errno);
  if (::rename(temp.c_str(), file.c_str()) != 0) ThrowSystem(file, errno);
  done = true;
}

}  // namespace jvr::cryptoapi
