#include "exchange/common/archive/ZipWriter.h"

#include <fcntl.h>
#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include <fmt/format.h>

#include "exchange/common/archive/ParallelDeflate.h"
#include "exchange/common/archive/ZipCrypto.h"

namespace jvr::archive {
namespace {

constexpr std::size_t kChunk = 1 << 20;

// Packages are repetitive XML: on 77 MB of transaction items level 3 deflates 3.4 times as fast as
// the default level 6 into a 9% larger archive (levels 1 and 2 are slower than 3 here and larger).
constexpr int kDeflateLevel = 3;

constexpr std::uint32_t kDataDescriptorSignature = 0x08074b50;
constexpr std::uint16_t kFlagEncrypted = 1;
constexpr std::uint16_t kFlagDataDescriptor = 8;
// Without zip64 headers (which a streamed entry cannot decide on ahead) every size stays below this.
constexpr std::uint64_t kMostWithoutZip64 = 0xFFFFFFFEull;

// The DOS date and time of the headers, as minizip would compute them from the local time.
std::uint32_t DosDateTime(std::time_t modified) {
  std::tm local{};
  localtime_r(&modified, &local);
  const int year = std::max(local.tm_year + 1900, 1980) - 1980;
  const auto date = static_cast<std::uint32_t>(local.tm_mday + 32 * (local.tm_mon + 1) + 512 * year);
  const auto time = static_cast<std::uint32_t>(local.tm_sec / 2 + 32 * local.tm_min + 2048 * local.tm_hour);
  return date << 16 | time;
}

void PutLittleEndian(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Hands the entry's bytes to `take` piece by piece (an empty entry is one empty piece). False when
// its file cannot be read.
bool ForEachChunk(const ZipEntry& entry, const std::function<void(std::string_view)>& take) {
  if (entry.file.empty()) {
    std::size_t offset = 0;
    do {
      const std::size_t size = std::min(kChunk, entry.data.size() - offset);
      take(std::string_view(entry.data).substr(offset, size));
      offset += size;
    } while (offset < entry.data.size());
    return true;
  }
  std::ifstream in(entry.file, std::ios::binary);
  if (!in) return false;
  std::string buffer(kChunk, '\0');
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) return false;
    take(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  return true;
}

}  // namespace

// The archive's file: minizip writes through these functions, so a failure keeps its errno.
struct ZipWriter::Output {
  int fd = -1;
  int error = 0;

  static voidpf Open(voidpf opaque, const void*, int) { return opaque; }
  static uLong Read(voidpf, voidpf, void*, uLong) { return 0; }
  static uLong WriteAll(voidpf, voidpf stream, const void* buf, uLong size) {
    auto* out = static_cast<Output*>(stream);
    const char* p = static_cast<const char*>(buf);
    uLong left = size;
    while (left > 0) {
      const ssize_t n = ::write(out->fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        out->error = errno;
        break;
      }
      p += n;
      left -= static_cast<uLong>(n);
    }
    return size - left;
  }
  static ZPOS64_T Tell(voidpf, voidpf stream) {
    auto* out = static_cast<Output*>(stream);
    const off_t at = ::lseek(out->fd, 0, SEEK_CUR);
    if (at < 0) {
      out->error = errno;
      return static_cast<ZPOS64_T>(-1);
    }
    return static_cast<ZPOS64_T>(at);
  }
  static long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* out = static_cast<Output*>(stream);
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR   ? SEEK_CUR
                       : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                                                          : SEEK_SET;
    if (::lseek(out->fd, static_cast<off_t>(offset), whence) < 0) {
      out->error = errno;
      return -1;
    }
    return 0;
  }
  static int Close(voidpf, voidpf stream) {
    auto* out = static_cast<Output*>(stream);
    const int fd = out->fd;
    out->fd = -1;
    if (fd >= 0 && ::close(fd) != 0 && out->error == 0) out->error = errno;
    return out->error == 0 ? 0 : -1;
  }
  static int Error(voidpf, voidpf stream) { return static_cast<Output*>(stream)->error; }

  ~Output() {
    if (fd >= 0) ::close(fd);
  }
};

// The body of one entry: deflated raw in blocks on the deflate threads, each compressed block
// encrypted and written in order as it comes (the cipher is a byte stream, so the blocks do not
// change the result), while the plain bytes' CRC and size are counted. A body that must stay below
// 4 GiB stops when it would not.
class ZipWriter::Body {
 public:
  Body(void* zip, std::string_view password, unsigned threads, bool limited)
      : zip_(zip),
        crypto_(password),
        encrypt_(!password.empty()),
        limited_(limited),
        deflate_(kDeflateLevel, threads, [this](std::string& block) { return Put(block); }) {}

  // The encryption header, whose last byte the reader checks against `check`; before any Take.
  bool Header(std::uint8_t check) {
    if (!encrypt_) return true;
    const std::string header = crypto_.EncryptHeader(check);
    compressed_ += header.size();
    return zipWriteInFileInZip(zip_, header.data(), static_cast<unsigned>(header.size())) == ZIP_OK;
  }

  bool Take(std::string_view piece) {
    taken_ += piece.size();
    return deflate_.Push(piece);
  }
  // The plain bytes handed over so far.
  [[nodiscard]] std::uint64_t taken() const noexcept { return taken_; }
  // After the last piece; every block is written when it returns.
  bool End() { return deflate_.Finish(); }

  [[nodiscard]] std::uint32_t crc() const noexcept { return deflate_.crc(); }
  [[nodiscard]] std::uint64_t size() const noexcept { return deflate_.size(); }
  [[nodiscard]] std::uint64_t compressed() const noexcept { return compressed_; }
  [[nodiscard]] bool TooLarge() const noexcept { return tooLarge_; }

 private:
  void* zip_;
  ZipCrypto crypto_;
  bool encrypt_;
  bool limited_;
  std::uint64_t taken_ = 0;
  std::uint64_t compressed_ = 0;
  bool tooLarge_ = false;
  ParallelDeflate deflate_;  // last: its threads use the members above

  // On a deflate thread, block after block in order.
  bool Put(std::string& block) {
    if (limited_ && compressed_ + block.size() > kMostWithoutZip64) {
      tooLarge_ = true;
      return false;
    }
    if (encrypt_) crypto_.Encrypt(block);
    compressed_ += block.size();
    return block.empty() || zipWriteInFileInZip(zip_, block.data(), static_cast<unsigned>(block.size())) == ZIP_OK;
  }
};

ZipWriter::ZipWriter(const std::filesystem::path& archive, std::string_view password)
    : path_(archive), password_(password), output_(std::make_unique<Output>()) {
  output_->fd = ::open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (output_->fd < 0) {
    output_->error = errno;
    Fail("cannot be created");
  }
  zlib_filefunc64_def functions{};
  functions.zopen64_file = &Output::Open;
  functions.zread_file = &Output::Read;
  functions.zwrite_file = &Output::WriteAll;
  functions.ztell64_file = &Output::Tell;
  functions.zseek64_file = &Output::Seek;
  functions.zclose_file = &Output::Close;
  functions.zerror_file = &Output::Error;
  functions.opaque = output_.get();
  zip_ = zipOpen2_64(archive.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
  if (!zip_) Fail("cannot be started");
}

ZipWriter::~ZipWriter() {
  body_.reset();
  if (zip_) zipClose(zip_, nullptr);
}

void ZipWriter::Fail(std::string_view what) const {
  if (output_ && output_->error != 0) {
    throw ArchiveWriteError(
        fmt::format("Cannot write the archive {}: {}", path_.string(), std::strerror(output_->error)));
  }
  throw ArchiveWriteError(fmt::format("Cannot write the archive {}: {}", path_.string(), what));
}

void ZipWriter::Open(std::string_view name, std::time_t modified, bool streamed, std::uint32_t crc, bool zip64,
                     unsigned threads) {
  if (!zip_ || body_) Fail("an entry is still open");
  const std::uint32_t dosDate = DosDateTime(modified);
  zip_fileinfo info{};
  info.dosDate = dosDate;
  const bool encrypt = !password_.empty();
  const uLong flags = (encrypt ? kFlagEncrypted : 0) | (streamed ? kFlagDataDescriptor : 0);
  const std::string entryName(name);
  if (zipOpenNewFileInZip4_64(zip_, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              kDeflateLevel, 1 /* raw: the body is made here */, -MAX_WBITS, DEF_MEM_LEVEL,
                              Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags, zip64 ? 1 : 0) != ZIP_OK) {
    Fail("cannot add " + entryName);
  }
  body_ = std::make_unique<Body>(zip_, password_, threads, streamed);
  streamed_ = streamed;
  // With the sizes behind the body, the check byte is the time's high byte, else the CRC's.
  const auto check = static_cast<std::uint8_t>(streamed ? (dosDate >> 8) & 0xFF : crc >> 24);
  if (!body_->Header(check)) Fail("cannot add " + entryName);
}

void ZipWriter::Finish(std::uint64_t size, std::uint32_t crc) {
  const std::uint64_t compressed = body_->compressed();
  body_.reset();
  if (zipCloseFileInZipRaw64(zip_, size, crc) != ZIP_OK) Fail("cannot complete an entry");
  if (!streamed_) return;
  std::string descriptor;
  PutLittleEndian(descriptor, kDataDescriptorSignature);
  PutLittleEndian(descriptor, crc);
  PutLittleEndian(descriptor, static_cast<std::uint32_t>(compressed));
  PutLittleEndian(descriptor, static_cast<std::uint32_t>(size));
  // minizip stands at the end of the body again: the descriptor goes there, and the next header
  // or the directory after it (minizip takes their offsets from the file's position).
  if (Output::WriteAll(nullptr, output_.get(), descriptor.data(), descriptor.size()) != descriptor.size()) {
    Fail("cannot complete an entry");
  }
}

void ZipWriter::AddEntry(const ZipEntry& entry) {
  uLong crc = crc32(0L, Z_NULL, 0);
  std::uint64_t size = 0;
  if (!ForEachChunk(entry, [&](std::string_view piece) {
        if (!piece.empty())
          crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
        size += piece.size();
      })) {
    Fail("cannot read " + entry.file.string());
  }
  // The compressed size is not known yet: zip64 headers whenever the plain size needs them.
  Open(entry.name, entry.modified, false, static_cast<std::uint32_t>(crc), size >= 0xFFFFFFFFull,
       size > kChunk ? ParallelDeflate::DefaultThreads() : 1);
  std::uint64_t seen = 0;
  bool written = true;
  if (!ForEachChunk(entry,
                    [&](std::string_view piece) {
                      seen += piece.size();
                      if (written) written = body_->Take(piece);
                    }) ||
      seen != size) {
    Fail("cannot read " + entry.file.string());
  }
  if (!written || !body_->End() || body_->crc() != crc) Fail("cannot add " + entry.name);
  Finish(size, static_cast<std::uint32_t>(crc));
}

void ZipWriter::BeginEntry(std::string_view name, std::time_t modified) {
  Open(name, modified, true, 0, false, ParallelDeflate::DefaultThreads());
}

void ZipWriter::FailStreamed() {
  Fail(body_->TooLarge() ? "a streamed entry must stay below 4 GiB" : "cannot add the data");
}

void ZipWriter::Write(std::string_view bytes) {
  if (!body_ || !streamed_) Fail("no entry is open");
  if (body_->taken() + bytes.size() > kMostWithoutZip64) Fail("a streamed entry must stay below 4 GiB");
  if (!body_->Take(bytes)) FailStreamed();
}

void ZipWriter::EndEntry() {
  if (!body_ || !streamed_) Fail("no entry is open");
  if (!body_->End()) FailStreamed();
  Finish(body_->size(), body_->crc());
}

void ZipWriter::Close() {
  if (!zip_ || body_) Fail("an entry is still open");
  void* zip = zip_;
  zip_ = nullptr;
  if (zipClose(zip, nullptr) != ZIP_OK) Fail("cannot complete the archive");
}

}  // namespace jvr::archive
