#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "exchange/common/archive/ArchiveUtils.h"

namespace jvr {
namespace {

namespace fs = std::filesystem;

struct UnzCloser {
  void operator()(void* unz) const noexcept { unzClose(unz); }
};
using UnzPtr = std::unique_ptr<void, UnzCloser>;

constexpr std::size_t kMaxName = 255;
constexpr unsigned kChunk = 64 * 1024;

// Entries are opened by name in the work folder: only bare file names are taken.
bool IsBareFileName(std::string_view name) noexcept {
  if (name.empty() || name.size() > kMaxName || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

struct Entry {
  std::string name;
  std::string temp;  // extracted data, not yet under its name
};

// Removes the extracted but unpublished files unless dismissed.
struct TempFiles {
  std::vector<Entry>& entries;
  bool keep = false;
  ~TempFiles() {
    if (keep) return;
    for (const Entry& entry : entries) {
      if (!entry.temp.empty()) ::unlink(entry.temp.c_str());
    }
  }
};

bool ListEntries(void* unz, std::vector<Entry>& entries) {
  std::set<std::string> seen;
  for (int rc = unzGoToFirstFile(unz); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(unz)) {
    if (rc != UNZ_OK) return false;
    unz_file_info64 info{};
    char name[kMaxName + 2] = {};
    if (unzGetCurrentFileInfo64(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.size_filename > kMaxName || std::strlen(name) != info.size_filename) return false;
    if (!IsBareFileName(name) || !seen.insert(name).second) return false;
    entries.push_back(Entry{name, {}});
  }
  return !entries.empty();
}

bool ExtractCurrent(void* unz, const char* password, const fs::path& destination, Entry& entry) {
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  if (unzOpenCurrentFilePassword(unz, password) != UNZ_OK) return false;
  std::string temp = (destination / ".unzip-XXXXXX").string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    unzCloseCurrentFile(unz);
    return false;
  }
  entry.temp = temp;
  ::fchmod(fd, 0644);
  std::vector<char> buffer(kChunk);
  bool ok = true;
  ZPOS64_T total = 0;
  for (;;) {
    const int n = unzReadCurrentFile(unz, buffer.data(), kChunk);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    total += static_cast<ZPOS64_T>(n);
    for (int offset = 0; offset < n && ok;) {
      const ssize_t written = ::write(fd, buffer.data() + offset, static_cast<std::size_t>(n - offset));
      if (written < 0 && errno != EINTR) ok = false;
      if (written > 0) offset += static_cast<int>(written);
    }
    if (!ok) break;
  }
  if (::close(fd) != 0) ok = false;
  // The CRC is checked when the whole entry was read.
  if (unzCloseCurrentFile(unz) != UNZ_OK) ok = false;
  return ok && total == info.uncompressed_size;
}

}  // namespace

bool UnzipFiles(const fs::path& archive, const fs::path& destination, std::string_view password) noexcept {
  try {
    std::error_code ec;
    if (!fs::is_directory(destination, ec)) return false;
    UnzPtr unz(unzOpen64(archive.c_str()));
    if (!unz) return false;
    std::vector<Entry> entries;
    if (!ListEntries(unz.get(), entries)) return false;

    TempFiles temps{entries};
    const std::string pass(password);
    const char* passArg = pass.empty() ? nullptr : pass.c_str();
    std::size_t index = 0;
    for (int rc = unzGoToFirstFile(unz.get()); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(unz.get())) {
      if (rc != UNZ_OK || index >= entries.size()) return false;
      if (!ExtractCurrent(unz.get(), passArg, destination, entries[index])) return false;
      ++index;
    }
    if (index != entries.size()) return false;
    // Every entry checked out: put them under their names, replacing older files.
    for (Entry& entry : entries) {
      if (::rename(entry.temp.c_str(), (destination / entry.name).c_str()) != 0) return false;
      entry.temp.clear();
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace jvr
