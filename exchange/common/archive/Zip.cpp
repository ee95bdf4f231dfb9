#include <minizip/zip.h>
#include <zlib.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "exchange/common/archive/ArchiveUtils.h"

namespace jvr {
namespace {

namespace fs = std::filesystem;

struct ZipCloser {
  void operator()(void* zip) const noexcept { zipClose(zip, nullptr); }
};
using ZipPtr = std::unique_ptr<void, ZipCloser>;

constexpr std::size_t kChunk = 64 * 1024;

bool ReadFile(const fs::path& file, std::string& data) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

zip_fileinfo FileInfo(const fs::path& file) {
  zip_fileinfo info{};
  std::error_code ec;
  const auto modified = fs::last_write_time(file, ec);
  std::time_t t = std::time(nullptr);
  if (!ec) {
    t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(modified));
  }
  std::tm local{};
  localtime_r(&t, &local);
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return info;
}

// Writes the archive; false on any failure (the caller removes the file).
bool WriteZip(const fs::path& archive, const std::vector<fs::path>& files, std::string_view password) {
  ZipPtr zip(zipOpen64(archive.c_str(), APPEND_STATUS_CREATE));
  if (!zip) return false;
  const std::string pass(password);
  for (const fs::path& file : files) {
    std::string data;
    if (!ReadFile(file, data)) return false;
    const zip_fileinfo info = FileInfo(file);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                            static_cast<uInt>(data.size()));
    const std::string name = file.filename().string();
    const int zip64 = data.size() >= 0xFFFFFFFFu ? 1 : 0;
    if (zipOpenNewFileInZip3_64(zip.get(), name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                pass.empty() ? nullptr : pass.c_str(), crc, zip64) != ZIP_OK) {
      return false;
    }
    for (std::size_t offset = 0; offset < data.size(); offset += kChunk) {
      const auto size = static_cast<unsigned>(std::min(kChunk, data.size() - offset));
      if (zipWriteInFileInZip(zip.get(), data.data() + offset, size) != ZIP_OK) return false;
    }
    if (zipCloseFileInZip(zip.get()) != ZIP_OK) return false;
  }
  return zipClose(zip.release(), nullptr) == ZIP_OK;
}

fs::path MakeArchive(const std::vector<fs::path>& files, const fs::path& targetFolder, std::string_view password) {
  if (files.empty()) return {};
  fs::path name = files.front().filename();
  name.replace_extension(".zip");
  const fs::path chosen = GetUniqueFileName(targetFolder / name);
  const fs::path part = PartFileName(chosen);
  std::error_code ec;
  if (!WriteZip(part, files, password)) {
    fs::remove(part, ec);
    return {};
  }
  try {
    return PublishFile(part, chosen);
  } catch (const std::filesystem::filesystem_error&) {
    fs::remove(part, ec);
    return {};
  } catch (...) {
    fs::remove(part, ec);
    throw;
  }
}

}  // namespace

void ZipFiles(const std::vector<fs::path>& files, const fs::path& targetFolder, fs::path& archivePath,
              std::string_view password) {
  archivePath.clear();
  archivePath = MakeArchive(files, targetFolder, password);
}

bool ZipFilesChecked(const std::vector<fs::path>& files, const fs::path& targetFolder, std::string_view password) {
  return !MakeArchive(files, targetFolder, password).empty();
}

}  // namespace jvr
