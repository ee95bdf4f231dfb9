#include "exchange/common/archive/ZipArchive.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <memory>

#include "exchange/common/archive/ZipCrypto.h"

namespace jvr {
namespace {

struct ZipCloser {
  void operator()(void* zip) const noexcept { zipClose(zip, nullptr); }
};
using ZipPtr = std::unique_ptr<void, ZipCloser>;

constexpr std::size_t kChunk = 1 << 20;

// Packages are repetitive XML: on 77 MB of transaction items level 3 deflates 3.4 times as fast as
// the default level 6 into a 9% larger archive (levels 1 and 2 are slower than 3 here and larger).
constexpr int kDeflateLevel = 3;

struct DeflateEnd {
  void operator()(z_stream* zs) const noexcept { deflateEnd(zs); }
};

// Hands the entry's bytes to `take` piece by piece, the last piece flagged (an empty entry is one
// empty last piece). False when the bytes cannot be read or `take` refuses one.
bool ForEachChunk(const ZipEntry& entry, const std::function<bool(std::string_view, bool last)>& take) {
  if (entry.file.empty()) {
    std::size_t offset = 0;
    do {
      const std::size_t size = std::min(kChunk, entry.data.size() - offset);
      if (!take(std::string_view(entry.data).substr(offset, size), offset + size == entry.data.size())) return false;
      offset += size;
    } while (offset < entry.data.size());
    return true;
  }
  std::ifstream in(entry.file, std::ios::binary);
  if (!in) return false;
  std::string buffer(kChunk, '\0');
  while (true) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) return false;
    const bool last = in.eof();
    if (!take(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())), last)) return false;
    if (last) return true;
  }
}

// The CRC and size of the entry's plain bytes, as the local header needs them before the body.
bool Measure(const ZipEntry& entry, std::uint32_t& crc, std::uint64_t& size) {
  uLong value = crc32(0L, Z_NULL, 0);
  size = 0;
  const bool ok = ForEachChunk(entry, [&](std::string_view piece, bool) {
    value = crc32(value, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
    size += piece.size();
    return true;
  });
  crc = static_cast<std::uint32_t>(value);
  return ok;
}

// One entry: its bytes raw-deflated piece by piece, each deflated piece encrypted as it goes (the
// cipher is a byte stream, so the pieces do not change the result).
bool WriteEntry(void* zip, const ZipEntry& entry, std::string_view password);

zip_fileinfo FileInfo(std::time_t modified) {
  zip_fileinfo info{};
  std::tm local{};
  localtime_r(&modified, &local);
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return info;
}

bool WriteEntry(void* zip, const ZipEntry& entry, std::string_view password) {
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  if (!Measure(entry, crc, size)) return false;
  const bool encrypt = !password.empty();
  const zip_fileinfo info = FileInfo(entry.modified);
  // The compressed size is not known yet: zip64 headers whenever the plain size needs them.
  const int zip64 = size >= 0xFFFFFFFFull ? 1 : 0;
  if (zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              kDeflateLevel, 1 /* raw: the body is made here */, -MAX_WBITS, DEF_MEM_LEVEL,
                              Z_DEFAULT_STRATEGY, nullptr, 0, 0, encrypt ? 1 : 0, zip64) != ZIP_OK) {
    return false;
  }
  ZipCrypto crypto(password);
  if (encrypt) {
    const std::string header = crypto.EncryptHeader(static_cast<std::uint8_t>(crc >> 24));
    if (zipWriteInFileInZip(zip, header.data(), static_cast<unsigned>(header.size())) != ZIP_OK) return false;
  }
  z_stream zs{};
  if (deflateInit2(&zs, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  const std::unique_ptr<z_stream, DeflateEnd> guard(&zs);
  std::string output(kChunk, '\0');
  const bool written = ForEachChunk(entry, [&](std::string_view piece, bool last) {
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    zs.avail_in = static_cast<uInt>(piece.size());
    int rc;
    do {
      zs.next_out = reinterpret_cast<Bytef*>(output.data());
      zs.avail_out = static_cast<uInt>(output.size());
      rc = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
      if (rc == Z_STREAM_ERROR) return false;
      std::string chunk(output.data(), output.size() - zs.avail_out);
      if (encrypt) crypto.Encrypt(chunk);
      if (!chunk.empty() && zipWriteInFileInZip(zip, chunk.data(), static_cast<unsigned>(chunk.size())) != ZIP_OK) {
        return false;
      }
    } while (zs.avail_out == 0 || (last && rc != Z_STREAM_END));
    return true;
  });
  return written && zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK;
}

}  // namespace

bool WriteZipArchive(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries,
                     std::string_view password) {
  ZipPtr zip(zipOpen64(archive.c_str(), APPEND_STATUS_CREATE));
  if (!zip) return false;
  for (const ZipEntry& entry : entries) {
    if (!WriteEntry(zip.get(), entry, password)) return false;
  }
  return zipClose(zip.release(), nullptr) == ZIP_OK;
}

}  // namespace jvr
