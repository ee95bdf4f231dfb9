/*
 * Reads a workbook template's zip into a list of named parts, and writes such a list back out as a
 * new workbook. Reading caps the part count, the name length and the total uncompressed size,
 * rejects a name that appears twice, skips folder entries and checks each part's length and CRC.
 * Writing reserves a fresh uniquely named ".part" file, fills it through ZipWriter and publishes
 * it under the wanted name, and it removes the partial file on any failure.
 * ReportData::FieldIndex, a linear lookup by field name, also lives here.
 */
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <system_error>

#include "admin/web/reports/xlsx/XlsxReport.h"
#include "exchange/common/archive/ZipWriter.h"
#include "platform/files/NewFile.h"
#include "platform/files/UniqueName.h"

namespace jvr::webadmin::xlsx {
namespace {

namespace fs = std::filesystem;

struct UnzCloser {
  // The deleter closes the archive on every exit, including the throws from Unreadable.
  void operator()(void* unz) const noexcept { unzClose(unz); }
};
using UnzPtr = std::unique_ptr<void, UnzCloser>;

// A template is a few hundred KiB at most; far more is no template.
constexpr std::uint64_t kMaxPackageBytes = 64ULL * 1024 * 1024;
constexpr std::size_t kMaxParts = 1000;
constexpr std::size_t kMaxNameLength = 1024;

[[noreturn]] void Unreadable(const fs::path& workbook, const std::string& why) {
  throw ReportError("The report template " + workbook.string() + " cannot be read: " + why);
}

std::string ReadCurrentPart(void* unz, const fs::path& workbook, const std::string& name, std::uint64_t size) {
  if (unzOpenCurrentFile(unz) != UNZ_OK) Unreadable(workbook, "its part \"" + name + "\" is damaged");
  std::string data(static_cast<std::size_t>(size), '\0');
  // Reads the declared size in one call; for a zero size no read is made.
  const int read = size == 0 ? 0 : unzReadCurrentFile(unz, data.data(), static_cast<unsigned>(size));
  char extra = 0;
  // Reading one more byte tests that the part is no longer than its directory entry says.
  const bool longer = unzReadCurrentFile(unz, &extra, 1) > 0;
  const int closed = unzCloseCurrentFile(unz);  // UNZ_CRCERROR when the bytes do not match
  // A short read, extra data or a failed close, which covers a CRC mismatch, is reported as a
  // damaged part.
  if (read < 0 || static_cast<std::uint64_t>(read) != size || longer || closed != UNZ_OK) {
    Unreadable(workbook, "its part \"" + name + "\" is damaged");
  }
  return data;
}

}  // namespace

// Answers the position of the first field with that name, or -1 when no field has it.
int ReportData::FieldIndex(const std::string& name) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] == name) return static_cast<int>(i);
  }
  return -1;
}

Package ReadPackage(const fs::path& workbook) {
  UnzPtr unz(unzOpen64(workbook.c_str()));
  if (!unz) Unreadable(workbook, "it is missing or no zip archive");
  Package package;
  std::set<std::string> names;
  std::uint64_t total = 0;
  for (int rc = unzGoToFirstFile(unz.get()); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(unz.get())) {
    if (rc != UNZ_OK) Unreadable(workbook, "its directory is damaged");
    // Only stored parts are counted; folder entries do not add to the count.
    if (package.size() == kMaxParts) Unreadable(workbook, "it holds too many parts");
    unz_file_info64 info{};
    // The buffer holds kMaxNameLength characters plus a terminator and one spare byte. A name
    // longer than the limit, or one whose strlen differs from its declared length because it holds
    // a zero byte, is rejected.
    char name[kMaxNameLength + 2] = {};
    if (unzGetCurrentFileInfo64(unz.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename > kMaxNameLength || std::strlen(name) != info.size_filename) {
      Unreadable(workbook, "its directory is damaged");
    }
    // Sizes are summed from the directory before reading, so an entry that declares a huge size
    // fails before its buffer is allocated.
    total += info.uncompressed_size;
    if (total > kMaxPackageBytes) Unreadable(workbook, "it is larger than a template can be");
    // The duplicate check also covers folder entries, because it comes before the folder skip.
    if (!names.insert(name).second) Unreadable(workbook, "it holds \"" + std::string(name) + "\" twice");
    std::string entryName(name);
    if (entryName.empty() || entryName.back() == '/') continue;  // a folder entry
    std::string data = ReadCurrentPart(unz.get(), workbook, entryName, info.uncompressed_size);
    package.push_back(Part{std::move(entryName), std::move(data)});
  }
  if (package.empty()) Unreadable(workbook, "it holds no part");
  return package;
}

fs::path WritePackage(const Package& package, const fs::path& folder, const std::string& baseName) {
  std::error_code ec;
  // A folder made here is limited to its owner; a folder that already exists keeps its
  // permissions.
  if (!fs::exists(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) throw ReportError("The folder " + folder.string() + " cannot be made: " + ec.message());
    ::chmod(folder.c_str(), 0700);
  }
  const fs::path wanted = folder / (baseName + ".xlsx");
  // A ".part" left by a program that was stopped is never taken over: the next free name is used.
  const fs::path written = files::GetUniqueFileName(files::PartFileName(files::GetUniqueFileName(wanted)));
  // Creating the file with mode 0600 reserves the name; the descriptor is closed at once, and
  // ZipWriter then writes to that path.
  const int fd = files::CreateNewFile(written, 0600);
  if (fd < 0) {
    throw ReportError("The report " + written.string() + " cannot be created: " + std::strerror(errno));
  }
  ::close(fd);
  try {
    archive::ZipWriter zip(written, "");
    // Every entry gets the same time stamp, taken once.
    const std::time_t now = std::time(nullptr);
    for (const Part& part : package) zip.AddEntry(archive::ZipEntry{part.name, part.data, now, {}});
    zip.Close();
    // Answers the path that PublishFile returns for moving the finished file to the wanted name.
    return files::PublishFile(written, wanted);
  } catch (const std::exception& e) {
    ::unlink(written.c_str());
    throw ReportError(std::string("The report cannot be written: ") + e.what());
  }
}

}  // namespace jvr::webadmin::xlsx
