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

constexpr mode_t kFolderMode = 0750;
constexpr mode_t kKeyFileMode = 0640;

[[noreturn]] void ThrowSystem(const fs::path& path, int error) {
  throw CryptoApiError(NTE_FAIL, path.string() + ": " + std::strerror(error));
}

}  // namespace

KeyStore::KeyStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

KeyStore KeyStore::FromSiteSettings() { return KeyStore(SiteSettings().KeyStore()); }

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
    // The private key is readable by the service's group whatever the writer's umask.
    if (::fchmod(out.fd(), kKeyFileMode) != 0) ThrowSystem(file, errno);
    out.Write(pem);
    out.Commit();
  } catch (const fs::filesystem_error& e) {
    ThrowSystem(file, e.code().value());
  }
}

}  // namespace jvr::cryptoapi
