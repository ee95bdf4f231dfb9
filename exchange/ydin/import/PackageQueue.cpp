/*
 * Parses a received package's name into its issuer, filial and time stamp, and keeps the queue of
 * such packages. AddAndSort re-sorts the vector newest first on every add, so Take pops the oldest
 * from the back. Ties on the stamp go by file name, the smaller name taken first. The sort reads
 * the stamp that ParseName sets, so a package is parsed before it is queued.
 */
#include "exchange/ydin/import/PackageQueue.h"

#include <algorithm>

#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/transfer/ReceivedPackageName.h"

namespace jvr::ydin {

using importer::PackageFailure;

void TPackage::ParseName(int ownEmitent, int ownFilial, std::string_view prefix) {
  transfer::ReceivedPackageName name;
  try {
    name = transfer::ParseReceivedPackageName(fileName_, prefix);
  } catch (const transfer::PackageNameError& e) {
    // A name that does not parse becomes a permanent failure, so ScanImportFolder files it under
    // "Error" instead of retrying it.
    throw PackageFailure(PackageFailure::Kind::Permanent, e.what());
  }
  if (name.emitent != ownEmitent || name.filial != ownFilial) {
    throw PackageFailure(PackageFailure::Kind::Permanent, "Packet from other issuers");
  }
  emitent_ = name.emitent;
  filial_ = name.filial;
  timeStamp_ = name.created;
  // The pattern is checked: the issuer's digits, "_", 17 digits of the time stamp; what follows
  // (a sender's counter, the extension) is no part of the data file's name.
  const std::size_t stamp = fileName_.find('_', prefix.size());
  // `stamp` is the first "_" after the prefix, and 17 stamp digits follow it. For
  // "<prefix>123_DDDDDDDDDDDDDDDDD_5.zip" the data file is "<prefix>123_DDDDDDDDDDDDDDDDD.xml".
  dataFileName_ = fileName_.substr(0, stamp + 1 + 17) + ".xml";
}

int ComparePackageDates(const TPackage& a, const TPackage& b) noexcept {
  // The operands are swapped: when `a` is newer, `order` is below zero and the result is -1, so
  // `a` sorts first.
  const auto order = b.timeStamp() <=> a.timeStamp();
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool TPackageList::Contains(std::string_view fileName) const noexcept {
  return std::any_of(items_.begin(), items_.end(), [&](const auto& p) { return p->fileName() == fileName; });
}

bool TPackageList::AddUnique(std::unique_ptr<TPackage> package) {
  if (!package || Contains(package->fileName())) return false;
  items_.push_back(std::move(package));
  return true;
}

bool TPackageList::AddAndSort(std::unique_ptr<TPackage> package) {
  const bool added = AddUnique(std::move(package));
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    const int order = ComparePackageDates(*a, *b);
    // Among equal stamps the greater name comes first, which leaves the smaller name nearer the
    // back, where Take reads.
    return order != 0 ? order < 0 : a->fileName() > b->fileName();
  });
  return added;
}

// The vector is newest first, so the back holds the oldest. A package that ProcessNext puts back
// returns to the same place and blocks the later ones.
std::unique_ptr<TPackage> TPackageList::Take() {
  if (items_.empty()) return nullptr;
  std::unique_ptr<TPackage> oldest = std::move(items_.back());
  items_.pop_back();
  return oldest;
}

}  // namespace jvr::ydin
