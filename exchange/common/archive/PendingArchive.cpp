/*
 * Keeps the archive under its .part name until Publish closes it and moves it onto a free name;
 * the destructor deletes a part file that was never published.
 */
#include "exchange/common/archive/PendingArchive.h"

#include <system_error>

#include "platform/files/UniqueName.h"

namespace jvr::archive {

namespace fs = std::filesystem;

namespace {

fs::path Wanted(const fs::path& folder, const fs::path& dataFileName) {
  fs::path name = dataFileName.filename();
  name.replace_extension(".zip");
  return files::GetUniqueFileName(folder / name);
}

}  // namespace

PendingArchive::PendingArchive(const fs::path& folder, const fs::path& dataFileName, std::string_view password)
    : wanted_(Wanted(folder, dataFileName)), part_(files::PartFileName(wanted_)), zip_(part_, password) {}

PendingArchive::~PendingArchive() {
  if (published_) return;
  std::error_code ignored;
  fs::remove(part_, ignored);
}

fs::path PendingArchive::Publish() {
  zip_.Close();
  fs::path published = files::PublishFile(part_, wanted_);
  published_ = true;
  return published;
}

}  // namespace jvr::archive
