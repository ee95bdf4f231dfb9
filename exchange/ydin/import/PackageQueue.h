#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/package/DateTime.h"

namespace jvr::ydin {

// One received package file of the import folder, as its name describes it.
class TPackage {
 public:
  explicit TPackage(std::string fileName) : fileName_(std::move(fileName)) {}

  // Emitent, filial and time stamp from the name. A name that does not read, or that names
  // another issuer ("Packet from other issuers"), raises a permanent importer::PackageFailure: the
  // package can never be imported here.
  void ParseName(int ownEmitent, int ownFilial, std::string_view prefix = archive::kWebExportPrefix);

  [[nodiscard]] const std::string& fileName() const noexcept { return fileName_; }
  [[nodiscard]] package::DateTime timeStamp() const noexcept { return timeStamp_; }
  [[nodiscard]] long emitent() const noexcept { return emitent_; }
  [[nodiscard]] int filial() const noexcept { return filial_; }
  // The data file the archive holds: the name without the sender's counter, with ".xml".
  [[nodiscard]] const std::string& dataFileName() const noexcept { return dataFileName_; }

 private:
  std::string fileName_;
  package::DateTime timeStamp_;
  long emitent_ = 0;
  int filial_ = 0;
  std::string dataFileName_;
};

// -1, 0 or 1: `b`'s time stamp against `a`'s, so a list sorted with it holds the newest first.
[[nodiscard]] int ComparePackageDates(const TPackage& a, const TPackage& b) noexcept;

// The queue of received packages: each file name once, the oldest package taken first.
class TPackageList {
 public:
  // Adds the package unless one of the same file name is queued; false (and the package freed)
  // then.
  bool AddUnique(std::unique_ptr<TPackage> package);
  // AddUnique, then the queue sorted by ComparePackageDates (equal stamps by file name).
  bool AddAndSort(std::unique_ptr<TPackage> package);
  // The oldest queued package, taken out of the queue; none when it is empty.
  [[nodiscard]] std::unique_ptr<TPackage> Take();
  [[nodiscard]] bool Contains(std::string_view fileName) const noexcept;
  [[nodiscard]] std::size_t Count() const noexcept { return items_.size(); }

 private:
  std::vector<std::unique_ptr<TPackage>> items_;  // newest first
};

}  // namespace jvr::ydin
