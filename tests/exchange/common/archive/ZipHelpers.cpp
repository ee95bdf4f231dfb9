/*
 * Test helpers that write and inspect zip archives with minizip and zlib. MakeZip goes through the
 * program's own WriteZipArchive. MakeZipBomb deflates zeros itself and hands the raw stream to
 * minizip with a chosen size and CRC. ForEachEntry walks the central directory for
 * AllEntriesEncrypted and EntryNames, while EntriesWithDataDescriptor also reads the bytes behind
 * each entry's data from the file.
 */
#include "tests/exchange/common/archive/ZipHelpers.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <fstream>
#include <stdexcept>

#include "exchange/common/archive/ZipArchive.h"

namespace jvr::test {

void MakeZip(const std::filesystem::path& archive, const std::vector<std::pair<std::string, std::string>>& entries,
             const char* password) {
  std::vector<archive::ZipEntry> list;
  // Each entry gets time 0 and a value-initialized fourth field; a null password is passed on as
  // the empty string.
  for (const auto& [name, data] : entries) list.push_back(archive::ZipEntry{name, data, 0, {}});
  if (!archive::WriteZipArchive(archive, list, password ? password : "")) {
    throw std::runtime_error("cannot write " + archive.string());
  }
}

namespace {

constexpr std::uint64_t kMiB = 1 << 20;

// Deflates `input` raw with the given flush; appends what comes out.
void Deflate(z_stream& zs, std::string_view input, int flush, std::string& out) {
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  zs.avail_in = static_cast<uInt>(input.size());
  char buffer[64 * 1024];
  // The loop repeats while deflate filled the whole buffer, since a full buffer may mean more
  // output is pending. Each round appends the buffer size minus what was left free.
  do {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    if (deflate(&zs, flush) == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
    out.append(buffer, sizeof buffer - zs.avail_out);
  } while (zs.avail_out == 0);
}

// The CRC of one MiB of zeros is computed once and combined once per started MiB: 64 MiB takes 64
// combines, and size 0 gives the CRC of nothing. A remainder below 1 MiB counts as a whole MiB.
uLong ZeroCrc(std::uint64_t size) {
  const std::string zeros(kMiB, '\0');
  const uLong block = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(zeros.data()), kMiB);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::uint64_t done = 0; done < size; done += kMiB) crc = crc32_combine(crc, block, kMiB);
  return crc;
}

}  // namespace

void MakeZipBomb(const std::filesystem::path& archive, const std::string& name, std::uint64_t size,
                 std::uint64_t declared) {
  // After a full flush a block refers to nothing before it, so the block of one MiB of zeros can
  // be repeated as often as wanted.
  const std::string zeros(kMiB, '\0');
  z_stream zs{};
  // Negative window bits give a raw deflate stream without zlib header or trailer, the form a zip
  // entry holds.
  if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string first;
  std::string block;
  std::string last;
  // first holds the first MiB, block one repeatable MiB, and last the final empty block that ends
  // the stream.
  Deflate(zs, zeros, Z_FULL_FLUSH, first);
  Deflate(zs, zeros, Z_FULL_FLUSH, block);
  Deflate(zs, {}, Z_FINISH, last);
  deflateEnd(&zs);

  zipFile zf = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
  if (!zf) throw std::runtime_error("cannot write " + archive.string());
  zip_fileinfo info{};
  // The raw flag (the 1) makes minizip store the written bytes as they are instead of compressing
  // them again. Zip64 is requested once the size reaches 0xFFFFFFFF, which 32-bit fields cannot
  // hold.
  bool ok = zipOpenNewFileInZip2_64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1,
                                    size >= 0xFFFFFFFFull) == ZIP_OK;
  const auto write = [&](const std::string& bytes) {
    ok = ok && zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
  };
  write(first);
  // first already covers the first MiB, so one block is written per further MiB: 64 MiB writes
  // first, 63 blocks and last. Even size 0 still yields one MiB of data.
  for (std::uint64_t done = kMiB; done < size; done += kMiB) write(block);
  write(last);
  const std::uint64_t stated = declared ? declared : size;
  // The raw close records the stated size and the CRC that many zeros would have, whatever the
  // body holds. With declared = 1 MiB for a 64 MiB body, the directory understates the entry.
  ok = ok && zipCloseFileInZipRaw64(zf, stated, ZeroCrc(stated)) == ZIP_OK;
  // zipClose runs even after an earlier failure so the handle is released; its result joins ok
  // afterwards.
  ok = zipClose(zf, nullptr) == ZIP_OK && ok;
  if (!ok) throw std::runtime_error("cannot write " + archive.string());
}

namespace {

// Calls visit with the info and name of each entry, in central directory order, reading each name
// into a 512-byte buffer.
template <typename Visit>
void ForEachEntry(const std::filesystem::path& archive, Visit visit) {
  unzFile unz = unzOpen64(archive.c_str());
  if (!unz) throw std::runtime_error("cannot open " + archive.string());
  for (int rc = unzGoToFirstFile(unz); rc == UNZ_OK; rc = unzGoToNextFile(unz)) {
    unz_file_info64 info{};
    char name[512] = {};
    unzGetCurrentFileInfo64(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    visit(info, std::string(name));
  }
  unzClose(unz);
}

}  // namespace

bool AllEntriesEncrypted(const std::filesystem::path& archive) {
  bool all = true;
  // Bit 0 of the flags marks traditional encryption; an archive without entries counts as all
  // encrypted.
  ForEachEntry(archive, [&](const unz_file_info64& info, const std::string&) { all = all && (info.flag & 1) != 0; });
  return all;
}

std::vector<std::string> EntryNames(const std::filesystem::path& archive) {
  std::vector<std::string> names;
  ForEachEntry(archive, [&](const unz_file_info64&, const std::string& name) { names.push_back(name); });
  return names;
}

std::vector<std::string> EntriesWithDataDescriptor(const std::filesystem::path& archive) {
  std::vector<std::string> names;
  std::ifstream bytes(archive, std::ios::binary);
  unzFile unz = unzOpen64(archive.c_str());
  if (!unz || !bytes) throw std::runtime_error("cannot open " + archive.string());
  for (int rc = unzGoToFirstFile(unz); rc == UNZ_OK; rc = unzGoToNextFile(unz)) {
    unz_file_info64 info{};
    char name[512] = {};
    unzGetCurrentFileInfo64(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    // Only entries with flag bit 3 are checked. Opening in raw mode yields the offset of the entry
    // data without decrypting or inflating.
    if ((info.flag & 8) == 0 || unzOpenCurrentFile2(unz, nullptr, nullptr, 1) != UNZ_OK) continue;
    const ZPOS64_T body = unzGetCurrentFileZStreamPos64(unz);
    unzCloseCurrentFile(unz);
    unsigned char d[16] = {};
    // The descriptor starts right after the compressed data, at the data offset plus the
    // compressed size.
    bytes.seekg(static_cast<std::streamoff>(body + info.compressed_size));
    bytes.read(reinterpret_cast<char*>(d), sizeof d);
    // Assembles the little-endian 32-bit value at offset i of the descriptor.
    const auto at = [&d](int i) {
      return static_cast<std::uint32_t>(d[i] | d[i + 1] << 8 | d[i + 2] << 16 |
                                        static_cast<std::uint32_t>(d[i + 3]) << 24);
    };
    // 0x08074b50 is the data descriptor signature. The CRC and both sizes must equal the central
    // directory's values, read as 32-bit fields.
    if (bytes && at(0) == 0x08074b50 && at(4) == info.crc && at(8) == info.compressed_size &&
        at(12) == info.uncompressed_size) {
      names.emplace_back(name);
    }
  }
  unzClose(unz);
  return names;
}

std::size_t FileCount(const std::filesystem::path& folder) {
  std::size_t count = 0;
  // Counts the folder's direct entries of any kind without descending; the iterator throws when
  // the folder is missing.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

}  // namespace jvr::test
