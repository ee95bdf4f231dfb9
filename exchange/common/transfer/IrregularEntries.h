#pragma once

#include <filesystem>
#include <set>

#include "exchange/common/log/Log.h"

namespace jvr::transfer {

// The entries of the watched folders that carry a package's name but are no regular file (a link,
// which could lead a service to a file outside its folders, or a folder): neither read nor moved,
// and journalled once while they stay, "Error: <path> is no regular file: left alone".
class IrregularEntries {
 public:
  // True when `entry` is a regular file; otherwise it is journalled unless it was already.
  bool Regular(const std::filesystem::path& entry, const log::LogCallback& log);
  // Ends a pass over `folder`: its entries that were not met again are forgotten, so one that
  // comes back is journalled again.
  void EndPass(const std::filesystem::path& folder);

 private:
  std::set<std::filesystem::path> journalled_;
  std::set<std::filesystem::path> met_;  // in the pass under way
};

}  // namespace jvr::transfer
