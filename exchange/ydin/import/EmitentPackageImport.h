#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "exchange/common/import/CopyTargets.h"
#include "exchange/common/import/DataFileImport.h"
#include "exchange/common/import/SetBasedList.h"
#include "exchange/common/requests/RequestRecord.h"

namespace jvr::db {
class Pipeline;
}

namespace jvr::package {
class PackageReader;
struct PackageHeader;
}  // namespace jvr::package

namespace jvr::ydin {

class CouponSteps;

// Loads one web-to-YD data file into the YD database: the package is registered in a unit of work
// of its own, then every list is stored in one import unit of work (calls pipelined, only coupon
// items and block-card requests waiting for their answer), which ends with the package marked
// imported. A package that can never be imported raises importer::EFatalError or a permanent
// package::StepFailed; a lost connection raises a transient failure, so the package stays queued.
// Freed, the job deletes its data file.
class TEmitentPackageImport : public importer::DataFileImport {
 public:
  TEmitentPackageImport(int ownEmitent, settings::TdmConnection& connection, std::string fileName,
                        std::filesystem::path workFolder, int ownFilial, requests::RequestOptions options = {});

  void Import() override;

  // Lists of plain upserts are stored as one set each (on by default): a list of new requests is
  // copied straight into its table, else staged and upserted in one call; off, every request goes
  // through its own call. All store the same rows and write the same journal.
  void SetSetBased(bool on) noexcept { setBased_ = on; }
  // The received file as it arrived (PackageDelivery). Given, another attempt at the same delivery
  // counts no receipt, and a package imported from it already is not imported again.
  void SetDelivery(std::string delivery) { delivery_ = std::move(delivery); }

  // The size of the pieces in which a list's rows go to the database (tests make it small).
  void SetPieceBytes(std::size_t bytes) noexcept { pieceBytes_ = bytes; }

  // How many lists the last import stored as a set.
  [[nodiscard]] int listsStoredAsSets() const noexcept { return setLists_; }
  // How many of them were copied straight into their tables.
  [[nodiscard]] int listsCopiedStraight() const noexcept { return copiedLists_; }

 private:
  int ownEmitent_;
  int ownFilial_;
  requests::RequestOptions options_;
  bool setBased_ = true;
  int setLists_ = 0;
  int copiedLists_ = 0;
  std::size_t pieceBytes_ = importer::kStreamPiece;
  importer::CopyTargets copyTargets_;  // for one import
  std::string delivery_;

  // The package's reader; a list stored again record by record after a failed set gets one of
  // its own, which then reads the rest of the package.
  using Reader = std::unique_ptr<package::PackageReader>;

  // Checks and registers the package; false when it was imported from this delivery already.
  [[nodiscard]] bool ReadPackageHeader(const package::PackageHeader& header);
  void StoreList(const std::string& list, int index, Reader& reader, db::Pipeline& batch, package::DbTarget& db,
                 CouponSteps& coupons);
  // True when the list at `index` is stored as a set; false, with `reader` before the list's first
  // item, when it is to be stored record by record.
  [[nodiscard]] bool StoreAsSet(Reader& reader, int index, requests::RequestRecord& record, db::Pipeline& batch);
  // A new reader inside the list at `index` (counted from 0), before its first item.
  [[nodiscard]] Reader ReopenList(int index) const;
};

}  // namespace jvr::ydin
