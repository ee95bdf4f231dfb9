/*
 * Remembers non-regular entries across folder passes so that each is journalled once while it
 * stays. Regular records what a pass meets.
 */
#include "exchange/common/transfer/IrregularEntries.h"

#include "platform/files/FileMoves.h"

namespace jvr::transfer {

bool IrregularEntries::Regular(const std::filesystem::path& entry, const log::LogCallback& log) {
  if (files::IsRegularFile(entry)) return true;
  if (!journalled_.count(entry)) log::LogError(log, entry.string() + " is no regular file: left alone");
  journalled_.insert(entry);
  met_.insert(entry);
  return false;
}

void IrregularEntries::EndPass(const std::filesystem::path& folder) {
  // Appending "x" and taking the parent strips a trailing slash, so "/a/b/" and "/a/b" both
  // compare equal to an entry's parent_path.
  const std::filesystem::path base = (folder / "x").parent_path();
  for (auto it = journalled_.begin(); it != journalled_.end();) {
    it = it->parent_path() == base && !met_.count(*it) ? journalled_.erase(it) : std::next(it);
  }
  for (auto it = met_.begin(); it != met_.end();) it = it->parent_path() == base ? met_.erase(it) : std::next(it);
}

}  // namespace jvr::transfer
