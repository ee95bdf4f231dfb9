#pragma once

#include <filesystem>
#include <string_view>

#include "exchange/common/archive/ZipWriter.h"

namespace jvr::archive {

// A package archive while it is written: <folder>/<name of the data file with ".zip">, made free by
// files::GetUniqueFileName, is written as its ".part" file (which watchers ignore) and published onto
// a free name only when complete, never replacing a file. Abandoned (not published), it removes
// what it wrote, so a failure at any point leaves no file behind.
class PendingArchive {
 public:
  // Throws files::UniqueNameError when no free name exists, ArchiveWriteError when the file cannot
  // be made.
  PendingArchive(const std::filesystem::path& folder, const std::filesystem::path& dataFileName,
                 std::string_view password);
  ~PendingArchive();
  PendingArchive(const PendingArchive&) = delete;
  PendingArchive& operator=(const PendingArchive&) = delete;

  [[nodiscard]] ZipWriter& zip() noexcept { return zip_; }

  // Completes the archive and moves it onto its free name; the final path. Throws
  // ArchiveWriteError, std::filesystem::filesystem_error or files::UniqueNameError; nothing stays
  // behind then.
  std::filesystem::path Publish();

 private:
  std::filesystem::path wanted_;
  std::filesystem::path part_;
  ZipWriter zip_;
  bool published_ = false;
};

}  // namespace jvr::archive
