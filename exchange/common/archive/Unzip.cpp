#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/ZipCrypto.h"

namespace jvr {
namespace {

namespace fs = std::filesystem;

struct UnzCloser {
  void operator()(void* unz) const noexcept { unzClose(unz); }
};
using UnzPtr = std::unique_ptr<void, UnzCloser>;

constexpr std::size_t kMaxName = 255;
constexpr std::size_t kChunk = 64 * 1024;
constexpr int kStored = 0;
constexpr int kDeflated = 8;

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

// Removes the extracted but unpublished files.
struct TempFiles {
  std::vector<Entry>& entries;
  ~TempFiles() {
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

// Writes the plain bytes to the file while counting them and their CRC.
class Sink {
 public:
  Sink(int fd, ZPOS64_T limit) : fd_(fd), limit_(limit), crc_(crc32(0L, Z_NULL, 0)) {}

  bool Write(const char* data, std::size_t size) {
    total_ += size;
    if (total_ > limit_) return false;  // more than the entry declares
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  [[nodiscard]] ZPOS64_T total() const noexcept { return total_; }
  [[nodiscard]] uLong crc() const noexcept { return crc_; }

 private:
  int fd_;
  ZPOS64_T limit_;
  ZPOS64_T total_ = 0;
  uLong crc_;
};

bool Inflate(std::string_view body, Sink& sink) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
  std::vector<char> buffer(kChunk);
  std::size_t offset = 0;
  int rc = Z_OK;
  bool ok = true;
  while (ok && rc != Z_STREAM_END) {
    if (zs.avail_in == 0) {
      if (offset == body.size()) {
        ok = false;  // the data ends before the stream does
        break;
      }
      const auto size = static_cast<uInt>(std::min(kChunk, body.size() - offset));
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + offset));
      zs.avail_in = size;
      offset += size;
    }
    zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
    zs.avail_out = static_cast<uInt>(buffer.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) ok = false;
    if (ok) ok = sink.Write(buffer.data(), buffer.size() - zs.avail_out);
  }
  inflateEnd(&zs);
  return ok;
}

// Reads the current entry raw, decrypts and inflates it here, checks size and CRC.
bool ExtractCurrent(void* unz, std::string_view password, const fs::path& destination, Entry& entry) {
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  if (info.compression_method != kStored && info.compression_method != kDeflated) return false;
  int method = 0;
  int level = 0;
  if (unzOpenCurrentFile2(unz, &method, &level, 1) != UNZ_OK) return false;
  std::string body;
  std::vector<char> buffer(kChunk);
  bool ok = true;
  for (;;) {
    const int n = unzReadCurrentFile(unz, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n < 0) ok = false;
    if (n <= 0) break;
    body.append(buffer.data(), static_cast<std::size_t>(n));
  }
  if (unzCloseCurrentFile(unz) != UNZ_OK) ok = false;
  if (!ok || body.size() != info.compressed_size) return false;

  std::string_view data = body;
  if ((info.flag & 1) != 0) {
    if (password.empty() || body.size() < ZipCrypto::kHeaderSize) return false;
    // The check byte is the CRC's high byte, or the time's when sizes follow the data.
    const auto check = static_cast<std::uint8_t>((info.flag & 8) != 0 ? (info.dosDate >> 8) & 0xFF : info.crc >> 24);
    ZipCrypto crypto(password);
    if (!crypto.DecryptHeader(data.substr(0, ZipCrypto::kHeaderSize), check)) return false;
    crypto.Decrypt(body.data() + ZipCrypto::kHeaderSize, body.size() - ZipCrypto::kHeaderSize);
    data.remove_prefix(ZipCrypto::kHeaderSize);
  }

  std::string temp = (destination / ".unzip-XXXXXX").string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  entry.temp = temp;
  ::fchmod(fd, 0644);
  Sink sink(fd, info.uncompressed_size);
  ok = info.compression_method == kStored ? sink.Write(data.data(), data.size()) : Inflate(data, sink);
  if (::close(fd) != 0) ok = false;
  return ok && sink.total() == info.uncompressed_size && sink.crc() == info.crc;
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
    std::size_t index = 0;
    for (int rc = unzGoToFirstFile(unz.get()); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(unz.get())) {
      if (rc != UNZ_OK || index >= entries.size()) return false;
      if (!ExtractCurrent(unz.get(), password, destination, entries[index])) return false;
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
