#pragma once

// What the export benchmarks check in the sealed package they made: how many records it holds.

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/crypto/KeyStore.h"

namespace jvr::bench {

// How often `tag` occurs in the data file of a sealed package: the envelope opened with the
// receiving side's key (`keys`, `container`) into `work`, the archive read by Info-ZIP's unzip
// with `password`.
inline long CountInSealedPackage(const std::filesystem::path& sealed, const std::filesystem::path& keys,
                                 const std::string& container, const std::string& password, const std::string& tag,
                                 const std::filesystem::path& work) {
  const std::filesystem::path archive = work / "opened.zip";
  std::string error;
  if (!crypto::DecryptPackageFile(cryptoapi::KeyStore(keys), sealed, archive, container, error)) {
    throw std::runtime_error("the sealed package does not open: " + error);
  }
  const std::string command = fmt::format("unzip -p -P '{}' '{}' '*.xml'", password, archive.string());
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("unzip does not start");
  std::string carry;
  std::vector<char> buffer(1 << 20);
  long count = 0;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    std::string chunk = carry + std::string(buffer.data(), n);
    for (std::size_t at = chunk.find(tag); at != std::string::npos; at = chunk.find(tag, at + tag.size())) ++count;
    carry = chunk.size() >= tag.size() ? chunk.substr(chunk.size() - tag.size() + 1) : chunk;
  }
  if (pclose(pipe) != 0) throw std::runtime_error("unzip could not read " + archive.string());
  std::filesystem::remove(archive);
  return count;
}

}  // namespace jvr::bench
