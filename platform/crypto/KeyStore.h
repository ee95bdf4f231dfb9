#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/crypto/RsaKey.h"

namespace jvr::cryptoapi {

// Machine key containers kept as files: a container is a folder under the key-store folder, named
// after the container, mode 2770, holding the private key-exchange key (when it has one) in
// "exchange.pem", mode 0640, both in the group of the store folder (installed 2770 root:jvr), so
// that the services' user reads the keys that an administrator's desktop user made. Failures throw CryptoApiError:
// NTE_BAD_KEYSET (no such container), NTE_EXISTS (creating one that exists), NTE_NO_KEY (a container without key),
// NTE_BAD_KEYSET_PARAM (a name that is not a bare folder name), NTE_FAIL with a detail for failures of the file system.
class KeyStore {
 public:
  static constexpr std::string_view kExchangeKeyFile = "exchange.pem";

  explicit KeyStore(std::filesystem::path folder);
  // The store named by the site settings ([KEYS] KeyStore).
  [[nodiscard]] static KeyStore FromSiteSettings();

  [[nodiscard]] const std::filesystem::path& folder() const noexcept { return folder_; }
  [[nodiscard]] std::filesystem::path ContainerPath(std::string_view name) const;

  [[nodiscard]] bool ContainerExists(std::string_view name) const noexcept;
  // Makes the container's folder (and the store's folder when missing, mode 0750).
  void CreateContainer(std::string_view name) const;
  // Throws NTE_BAD_KEYSET when the container is missing (the "open" of a container).
  void OpenContainer(std::string_view name) const;

  [[nodiscard]] bool HasExchangeKey(std::string_view name) const;
  [[nodiscard]] RsaKey ExchangeKey(std::string_view name) const;
  // Stores the key pair in the container, replacing an earlier one.
  void StoreExchangeKey(std::string_view name, const RsaKey& key) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace jvr::cryptoapi
