// The job lists of the threads, one job per row of the emitent views.
#include "exchange/webout/export/PackageExport.h"

namespace jvr::webout {

namespace {

// A row without a sharing folder of its own delivers into the service's default one.
EmitentTarget WithFolder(EmitentTarget target, const WebOutContext& context) {
  if (target.sharingFolder.empty()) target.sharingFolder = context.defaultSharingFolder;
  return target;
}

}  // namespace

std::vector<std::unique_ptr<TEmitentPackageExport>> GetNewDataPackages(const WebOutContext& context) {
  std::vector<std::unique_ptr<TEmitentPackageExport>> jobs;
  for (const EmitentTarget& target : context.data.NewDataEmitents())
    jobs.push_back(std::make_unique<TEmitentPackageExport>(context, WithFolder(target, context)));
  return jobs;
}

std::vector<std::unique_ptr<TConfirmPackageExport>> GetConfirmPackages(const WebOutContext& context) {
  std::vector<std::unique_ptr<TConfirmPackageExport>> jobs;
  for (const EmitentTarget& target : context.data.ConfirmEmitents())
    jobs.push_back(std::make_unique<TConfirmPackageExport>(context, WithFolder(target, context)));
  return jobs;
}

std::vector<std::unique_ptr<TEmitentRepeatedExport>> GetRepeatedPackages(const WebOutContext& context) {
  std::vector<std::unique_ptr<TEmitentRepeatedExport>> jobs;
  for (RepeatedPackage& row : context.data.RepeatedPackages()) {
    jobs.push_back(std::make_unique<TEmitentRepeatedExport>(context, WithFolder(row.target, context),
                                                            std::move(row.packageId), row.deliveryFailed));
  }
  return jobs;
}

std::string GetWebDBVersion(const TdmWebOutDataModule& data) { return data.WebDBVersion(); }

}  // namespace jvr::webout
