#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/ZipCrypto.h"
#include "platform/files/BareName.h"
#include "platform/files/NewFile.h"
#include "platform/settings/SiteSettings.h"

namespace jvr::archive {
namespace {

namespace fs = std::filesystem;

struct UnzCloser {
  void operator()(void* unz) const noexcept { unzClose(unz); }
};
using UnzPtr = std::unique_ptr<void, UnzCloser>;

constexpr std::size_t kMaxName = files::kMaxNameLength;
// A package holds one or two files; far more entries are a hostile archive (every entry costs a
// file in the work folder).
constexpr std::size_t kMaxEntries = 1000;
constexpr std::size_t kChunk = 64 * 1024;
constexpr int kStored = 0;
constexpr int kDeflated = 8;

struct Entry {
  std::string name;
  ZPOS64_T size = 0;  // as the directory declares it
  std::string temp;   // extracted data, not yet under its name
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

[[noreturn]] void FileSystemFailure(const std::string& what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

void ListEntries(void* unz, std::vector<Entry>& entries) {
  std::set<std::string> seen;
  for (int rc = unzGoToFirstFile(unz); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(unz)) {
    if (rc != UNZ_OK) throw UnpackError("the archive's directory is damaged");
    if (entries.size() == kMaxEntries) {
      throw UnpackError(fmt::format("the archive holds more than {} entries", kMaxEntries));
    }
    unz_file_info64 info{};
    char name[kMaxName + 2] = {};
    if (unzGetCurrentFileInfo64(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      throw UnpackError("the archive's directory is damaged");
    }
    if (info.size_filename > kMaxName || std::strlen(name) != info.size_filename || !files::IsBareName(name)) {
      throw UnpackError("the archive holds an entry that is not a bare file name");
    }
    if (!seen.insert(name).second) throw UnpackError(fmt::format("the archive holds \"{}\" twice", name));
    entries.push_back(Entry{name, info.uncompressed_size, {}});
  }
  if (entries.empty()) throw UnpackError("the archive holds no entries");
}

// Refuses an archive whose entries declare more than the limits allow, before anything is written;
// the sinks then keep every entry to its declared size.
void CheckLimits(const std::vector<Entry>& entries, std::uint64_t archiveSize, const UnpackLimits& limits) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t total = 0;
  for (const Entry& entry : entries) total = entry.size > kMost - total ? kMost : total + entry.size;
  if (total > limits.maxUnpackedSize) {
    throw UnpackError(fmt::format("the archive unpacks to {} bytes, more than the limit of {} bytes (MaxUnpackedMB)",
                                  total, limits.maxUnpackedSize));
  }
  const std::uint64_t ratio = std::max<std::uint64_t>(limits.maxRatio, 1);
  const std::uint64_t ratioLimit = archiveSize > kMost / ratio ? kMost : archiveSize * ratio;
  if (total > ratioLimit) {
    throw UnpackError(
        fmt::format("the archive of {} bytes unpacks to {} bytes, more than {} times its size (MaxUnpackRatio)",
                    archiveSize, total, limits.maxRatio));
  }
}

// Writes the plain bytes to the file while counting them and their CRC.
class Sink {
 public:
  Sink(int fd, ZPOS64_T limit, std::string path)
      : fd_(fd), limit_(limit), crc_(crc32(0L, Z_NULL, 0)), path_(std::move(path)) {}

  // False when the data runs past the declared size; a failed write throws.
  bool Write(const char* data, std::size_t size) {
    total_ += size;
    if (total_ > limit_) return false;  // more than the entry declares
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        FileSystemFailure("Cannot write", path_, errno);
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
  std::string path_;
};

// A new file beside the entries' final names, made under the process's umask. Its name is none of the entries' names,
// so publishing one entry never replaces another's data.
int CreateTemp(const fs::path& destination, const std::vector<Entry>& entries, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    const std::string name = fmt::format(".unzip-{}-{}", ::getpid(), counter++);
    if (std::any_of(entries.begin(), entries.end(), [&name](const Entry& e) { return e.name == name; })) continue;
    temp = (destination / name).string();
    const int fd = files::CreateNewFile(temp, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) FileSystemFailure("Cannot create", temp, errno);
  }
}

// The plain bytes of one entry, made from its raw bytes as they are read: deciphered when the entry
// is encrypted, inflated when it is deflated, then handed to the sink.
class EntryDecoder {
 public:
  EntryDecoder(Sink& sink, bool deflated, std::string_view password, bool encrypted, std::uint8_t check)
      : sink_(sink), deflated_(deflated), crypto_(password), encrypted_(encrypted), check_(check) {
    if (deflated_) ready_ = inflateInit2(&zs_, -MAX_WBITS) == Z_OK;
  }
  ~EntryDecoder() {
    if (deflated_ && ready_) inflateEnd(&zs_);
  }
  EntryDecoder(const EntryDecoder&) = delete;
  EntryDecoder& operator=(const EntryDecoder&) = delete;

  bool Take(char* data, std::size_t size) {
    if (!ready_) return false;
    if (encrypted_ && header_.size() < ZipCrypto::kHeaderSize) {
      const std::size_t n = std::min(size, ZipCrypto::kHeaderSize - header_.size());
      header_.append(data, n);
      data += n;
      size -= n;
      if (header_.size() == ZipCrypto::kHeaderSize && !crypto_.DecryptHeader(header_, check_)) return false;
    }
    if (size == 0) return true;
    if (encrypted_) crypto_.Decrypt(data, size);
    return deflated_ ? Inflate(data, size) : sink_.Write(data, size);
  }

  // True when every byte came and, for a deflated entry, the stream ended.
  [[nodiscard]] bool Complete() const {
    return ready_ && (!encrypted_ || header_.size() == ZipCrypto::kHeaderSize) && (!deflated_ || ended_);
  }

 private:
  bool Inflate(char* data, std::size_t size) {
    if (ended_) return false;  // bytes after the end of the stream
    zs_.next_in = reinterpret_cast<Bytef*>(data);
    zs_.avail_in = static_cast<uInt>(size);
    while (zs_.avail_in > 0 && !ended_) {
      zs_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
      zs_.avail_out = static_cast<uInt>(buffer_.size());
      const int rc = inflate(&zs_, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) return false;
      ended_ = rc == Z_STREAM_END;
      if (!sink_.Write(buffer_.data(), buffer_.size() - zs_.avail_out)) return false;
    }
    // Output still held back by inflate once the input is used up.
    while (!ended_ && zs_.avail_out == 0) {
      zs_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
      zs_.avail_out = static_cast<uInt>(buffer_.size());
      const int rc = inflate(&zs_, Z_NO_FLUSH);
      if (rc == Z_BUF_ERROR) break;
      if (rc != Z_OK && rc != Z_STREAM_END) return false;
      ended_ = rc == Z_STREAM_END;
      if (!sink_.Write(buffer_.data(), buffer_.size() - zs_.avail_out)) return false;
    }
    return zs_.avail_in == 0;
  }

  Sink& sink_;
  bool deflated_;
  ZipCrypto crypto_;
  bool encrypted_;
  std::uint8_t check_;
  std::string header_;
  z_stream zs_{};
  bool ready_ = true;
  bool ended_ = false;
  std::vector<char> buffer_ = std::vector<char>(kChunk);
};

// Reads the current entry raw, piece by piece, deciphers and inflates it here, checks size and
// CRC: memory stays flat whatever the entry's size.
void ExtractCurrent(void* unz, std::string_view password, const fs::path& destination,
                    const std::vector<Entry>& entries, Entry& entry) {
  const auto damaged = [&entry](std::string_view why) {
    return UnpackError(fmt::format("entry \"{}\": {}", entry.name, why));
  };
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    throw UnpackError("the archive's directory is damaged");
  }
  if (info.uncompressed_size != entry.size) throw UnpackError("the archive's directory is damaged");
  if (info.compression_method != kStored && info.compression_method != kDeflated) {
    throw damaged(fmt::format("unsupported compression method {}", info.compression_method));
  }
  const bool encrypted = (info.flag & 1) != 0;
  if (encrypted && password.empty()) throw damaged("encrypted, but no password is given");
  // The check byte is the CRC's high byte, or the time's when sizes follow the data.
  const auto check = static_cast<std::uint8_t>((info.flag & 8) != 0 ? (info.dosDate >> 8) & 0xFF : info.crc >> 24);

  const int fd = CreateTemp(destination, entries, entry.temp);
  Sink sink(fd, info.uncompressed_size, entry.temp);
  bool ok = true;
  try {
    EntryDecoder decoder(sink, info.compression_method == kDeflated, password, encrypted, check);
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(unz, &method, &level, 1) != UNZ_OK) throw damaged("cannot be read");
    std::vector<char> buffer(kChunk);
    ZPOS64_T raw = 0;
    for (;;) {
      const int n = unzReadCurrentFile(unz, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (n < 0) ok = false;
      if (n <= 0) break;
      raw += static_cast<ZPOS64_T>(n);
      if (!decoder.Take(buffer.data(), static_cast<std::size_t>(n))) {
        ok = false;
        break;
      }
    }
    if (unzCloseCurrentFile(unz) != UNZ_OK) ok = false;
    ok = ok && raw == info.compressed_size && decoder.Complete();
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) FileSystemFailure("Cannot write", entry.temp, errno);
  if (!ok || sink.total() != info.uncompressed_size || sink.crc() != info.crc) {
    throw damaged(encrypted ? "wrong password or damaged data" : "damaged data");
  }
}

}  // namespace

UnpackLimits UnpackLimits::FromSiteSettings() {
  const site::SiteSettings settings;
  return UnpackLimits{settings.MaxUnpackedSize(), settings.MaxUnpackRatio()};
}

void UnpackArchive(const fs::path& archive, const fs::path& destination, std::string_view password,
                   const UnpackLimits& limits) {
  std::error_code ec;
  if (!fs::is_directory(destination, ec)) {
    FileSystemFailure("Not a folder", destination, ec ? ec.value() : ENOTDIR);
  }
  struct stat st {};
  if (::stat(archive.c_str(), &st) != 0) FileSystemFailure("Cannot read", archive, errno);
  UnzPtr unz(unzOpen64(archive.c_str()));
  if (!unz) throw UnpackError("no zip archive");
  std::vector<Entry> entries;
  ListEntries(unz.get(), entries);
  CheckLimits(entries, static_cast<std::uint64_t>(st.st_size), limits);

  TempFiles temps{entries};
  std::size_t index = 0;
  for (int rc = unzGoToFirstFile(unz.get()); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(unz.get())) {
    if (rc != UNZ_OK || index >= entries.size()) throw UnpackError("the archive's directory is damaged");
    ExtractCurrent(unz.get(), password, destination, entries, entries[index]);
    ++index;
  }
  if (index != entries.size()) throw UnpackError("the archive's directory is damaged");
  // Every entry checked out: put them under their names, replacing older files.
  for (Entry& entry : entries) {
    const fs::path target = destination / entry.name;
    if (::rename(entry.temp.c_str(), target.c_str()) != 0) FileSystemFailure("Cannot rename", target, errno);
    entry.temp.clear();
  }
}

bool UnzipFiles(const fs::path& archive, const fs::path& destination, std::string_view password) noexcept {
  try {
    UnpackArchive(archive, destination, password, UnpackLimits::FromSiteSettings());
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace jvr::archive
