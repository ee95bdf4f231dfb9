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
#include "platform/files/BareName.h"
#include "platform/files/NewFile.h"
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

[[noreturn]] void ThrowSystem(const fs::path& path, int error) {
  throw CryptoApiError(NTE_FAIL, path.string() + ": " + std::strerror(error));
}

}  // namespace

KeyStore::KeyStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

KeyStore KeyStore::FromSiteSettings() { return KeyStore(site::SiteSettings().KeyStore()); }

fs::path KeyStore::ContainerPath(std::string_view name) const {
  if (!files::IsBareName(name)) throw CryptoApiError(NTE_BAD_KEYSET_PARAM);
  return folder_ / std::string(name);
}

bool KeyStore::ContainerExists(std::string_view name) const noexcept {
  if (!files::IsBareName(name)) return false;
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
  try {
    files::AtomicFile out(file, kKeyFileMode);
    // The private key is readable by the service's group whatever the writer's umask, and takes the
    // container's group also where the folder lost its setgid bit.
    if (::fchmod(out.fd(), kKeyFileMode) != 0) ThrowSystem(file, errno);
    struct stat folder {};
    if (::stat(ContainerPath(name).c_str(), &folder) != 0) ThrowSystem(file, errno);
    struct stat made {};
    if (::fstat(out.fd(), &made) != 0) ThrowSystem(file, errno);
    if (made.st_gid != folder.st_gid && ::fchown(out.fd(), static_cast<uid_t>(-1), folder.st_gid) != 0) {
      ThrowSystem(file, errno);
    }
    out.Write(pem);
    out.Commit();
  } catch (const fs::filesystem_error& e) {
    ThrowSystem(file, e.code().value());
  }
}

}  // namespace jvr::cryptoapi
