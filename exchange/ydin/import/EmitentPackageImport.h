#pragma once

#include <filesystem>
#include <string>

#include "exchange/common/import/DataFileImport.h"
#include "exchange/common/requests/RequestRecord.h"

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
class TEmitentPackageImport : public importer::TDataFileImport {
 public:
  TEmitentPackageImport(int ownEmitent, TdmConnection& connection, std::string fileName,
                        std::filesystem::path workFolder, int ownFilial, requests::RequestOptions options = {});

  void Import() override;

 private:
  int ownEmitent_;
  int ownFilial_;
  requests::RequestOptions options_;

  void ReadPackageHeader(const package::PackageHeader& header);
  void StoreList(const std::string& list, package::PackageReader& reader, package::DbTarget& db, CouponSteps& coupons);
};

}  // namespace jvr::ydin
