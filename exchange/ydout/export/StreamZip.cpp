/*
 * Builds a zip archive from files while holding only fixed-size chunks of them in memory. Each
 * file is read twice: FileCrc gets its CRC-32 and length, then AddEntry opens a raw minizip entry,
 * writes the encryption header when a password is given, and streams the file through raw deflate,
 * encrypting each output chunk. ZipFilesStreamed writes all entries into a part file and publishes
 * it only when every step succeeded.
 */
#include "exchange/ydout/export/StreamZip.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/ZipCrypto.h"

namespace jvr::ydout {

namespace fs = std::filesystem;

namespace {

// 1 MiB (1,048,576 bytes), the size of each read buffer and deflate output buffer.
constexpr std::size_t kChunk = 1 << 20;

struct ZipCloser {
  void operator()(void* zip) const noexcept { zipClose(zip, nullptr); }
};
using ZipPtr = std::unique_ptr<void, ZipCloser>;

struct DeflateEnd {
  void operator()(z_stream* zs) const noexcept { deflateEnd(zs); }
};

// The raw entry needs its CRC and plain size at close, and the encryption header needs the CRC
// before any data, hence this first pass. Only bad counts as an error, because the final short
// read sets eof and fail.
bool FileCrc(const fs::path& file, std::uint32_t& crc, std::uint64_t& size) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string buffer(kChunk, '\0');
  uLong value = crc32(0L, Z_NULL, 0);
  size = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto n = static_cast<std::size_t>(in.gcount());
    value = crc32(value, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(n));
    size += n;
  }
  crc = static_cast<std::uint32_t>(value);
  return !in.bad();
}

// Local last-write time, or the current time when it cannot be read. tm_year gets 1900 added
// because tmz_date holds the full year.
zip_fileinfo FileInfo(const fs::path& file) {
  std::error_code ec;
  const auto modified = fs::last_write_time(file, ec);
  const std::time_t t =
      ec ? std::time(nullptr) : std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(modified));
  std::tm local{};
  localtime_r(&t, &local);
  zip_fileinfo info{};
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return info;
}

// One entry: the file deflated chunk by chunk, each deflated chunk encrypted as it goes (the
// cipher is a byte stream, so chunking does not change the result).
bool AddEntry(void* zip, const fs::path& file, std::string_view password) {
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  if (!FileCrc(file, crc, size)) return false;
  const bool encrypt = !password.empty();
  const zip_fileinfo info = FileInfo(file);
  // The compressed size is not known yet; zip64 headers whenever the plain size needs them.
  const int zip64 = size >= 0xFFFFFFFFull ? 1 : 0;
  // Raw mode (the 1 after the level): minizip stores the written bytes as they are, so deflate and
  // encryption both happen here.
  if (zipOpenNewFileInZip4_64(zip, file.filename().c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                              encrypt ? 1 : 0, zip64) != ZIP_OK) {
    return false;
  }
  ZipCrypto crypto(password);
  if (encrypt) {
    // The header's check byte comes from the CRC's top byte, which is why the CRC must be known
    // before the data.
    const std::string header = crypto.EncryptHeader(static_cast<std::uint8_t>(crc >> 24));
    if (zipWriteInFileInZip(zip, header.data(), static_cast<unsigned>(header.size())) != ZIP_OK) return false;
  }

  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  const std::unique_ptr<z_stream, DeflateEnd> guard(&zs);
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string input(kChunk, '\0');
  std::string output(kChunk, '\0');
  int rc = Z_OK;
  do {
    in.read(input.data(), static_cast<std::streamsize>(input.size()));
    if (in.bad()) return false;
    zs.next_in = reinterpret_cast<Bytef*>(input.data());
    zs.avail_in = static_cast<uInt>(in.gcount());
    // The chunk that reaches end of file is deflated with Z_FINISH. An empty file gets a single
    // Z_FINISH with no input.
    const int flush = in.eof() ? Z_FINISH : Z_NO_FLUSH;
    // Repeats while deflate fills the whole output buffer, since a full buffer may leave more
    // output pending for the same input.
    do {
      zs.next_out = reinterpret_cast<Bytef*>(output.data());
      zs.avail_out = static_cast<uInt>(output.size());
      rc = deflate(&zs, flush);
      if (rc == Z_STREAM_ERROR) return false;
      std::string chunk(output.data(), output.size() - zs.avail_out);
      if (encrypt) crypto.Encrypt(chunk);
      if (!chunk.empty() && zipWriteInFileInZip(zip, chunk.data(), static_cast<unsigned>(chunk.size())) != ZIP_OK) {
        return false;
      }
    } while (zs.avail_out == 0);
  } while (rc != Z_STREAM_END);
  return zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK;
}

}  // namespace

fs::path ZipFilesStreamed(const std::vector<fs::path>& files, const fs::path& targetFolder,
                          std::string_view password) {
  if (files.empty()) return {};
  // For example, report.csv becomes report.zip in targetFolder.
  fs::path name = files.front().filename();
  name.replace_extension(".zip");
  const fs::path chosen = GetUniqueFileName(targetFolder / name);
  const fs::path part = PartFileName(chosen);
  std::error_code ec;
  {
    ZipPtr zip(zipOpen64(part.c_str(), APPEND_STATUS_CREATE));
    bool ok = zip != nullptr;
    for (const fs::path& file : files) ok = ok && AddEntry(zip.get(), file, password);
    // release hands the handle to the checked zipClose so the deleter does not close it twice.
    // After a failure, the deleter closes it instead.
    ok = ok && zipClose(zip.release(), nullptr) == ZIP_OK;
    if (!ok) {
      fs::remove(part, ec);
      return {};
    }
  }
  try {
    // Only a complete archive leaves the part name. If publishing throws, the part file is
    // removed.
    return PublishFile(part, chosen);
  } catch (const fs::filesystem_error&) {
    fs::remove(part, ec);
    return {};
  }
}

}  // namespace jvr::ydout
