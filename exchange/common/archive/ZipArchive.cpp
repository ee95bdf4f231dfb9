#include "exchange/common/archive/ZipArchive.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "exchange/common/archive/ZipCrypto.h"

namespace jvr {
namespace {

struct ZipCloser {
  void operator()(void* zip) const noexcept { zipClose(zip, nullptr); }
};
using ZipPtr = std::unique_ptr<void, ZipCloser>;

constexpr std::size_t kChunk = 1 << 20;

std::uint32_t Crc32(std::string_view data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::size_t offset = 0; offset < data.size(); offset += kChunk) {
    const auto size = static_cast<uInt>(std::min(kChunk, data.size() - offset));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + offset), size);
  }
  return static_cast<std::uint32_t>(crc);
}

// Raw deflate (no zlib header), as zip entries hold it.
bool Deflate(std::string_view data, std::string& out) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  out.clear();
  std::string buffer(kChunk, '\0');
  std::size_t offset = 0;
  int rc = Z_OK;
  do {
    const auto inSize = static_cast<uInt>(std::min(kChunk, data.size() - offset));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
    zs.avail_in = inSize;
    offset += inSize;
    const int flush = offset == data.size() ? Z_FINISH : Z_NO_FLUSH;
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
      zs.avail_out = static_cast<uInt>(buffer.size());
      rc = deflate(&zs, flush);
      if (rc == Z_STREAM_ERROR) {
        deflateEnd(&zs);
        return false;
      }
      out.append(buffer.data(), buffer.size() - zs.avail_out);
    } while (zs.avail_out == 0);
  } while (rc != Z_STREAM_END);
  deflateEnd(&zs);
  return true;
}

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

}  // namespace

bool WriteZipArchive(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries,
                     std::string_view password) {
  ZipPtr zip(zipOpen64(archive.c_str(), APPEND_STATUS_CREATE));
  if (!zip) return false;
  const bool encrypt = !password.empty();
  for (const ZipEntry& entry : entries) {
    const std::uint32_t crc = Crc32(entry.data);
    std::string body;
    if (!Deflate(entry.data, body)) return false;
    if (encrypt) {
      ZipCrypto crypto(password);
      std::string header = crypto.EncryptHeader(static_cast<std::uint8_t>(crc >> 24));
      crypto.Encrypt(body);
      body.insert(0, header);
    }
    const zip_fileinfo info = FileInfo(entry.modified);
    const int zip64 = std::max(entry.data.size(), body.size()) >= 0xFFFFFFFFu ? 1 : 0;
    if (zipOpenNewFileInZip4_64(zip.get(), entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 1 /* raw: the body is ready */, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, encrypt ? 1 : 0, zip64) != ZIP_OK) {
      return false;
    }
    for (std::size_t offset = 0; offset < body.size(); offset += kChunk) {
      const auto size = static_cast<unsigned>(std::min(kChunk, body.size() - offset));
      if (zipWriteInFileInZip(zip.get(), body.data() + offset, size) != ZIP_OK) return false;
    }
    if (zipCloseFileInZipRaw64(zip.get(), entry.data.size(), crc) != ZIP_OK) return false;
  }
  return zipClose(zip.release(), nullptr) == ZIP_OK;
}

}  // namespace jvr
