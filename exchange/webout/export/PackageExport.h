#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "exchange/common/delivery/PackageDelivery.h"
#include "exchange/common/log/Log.h"
#include "exchange/common/package/DateTime.h"
#include "exchange/webout/export/DataModule.h"

namespace jvr::settings {
class TEmitentParamStorage;
}  // namespace jvr::settings

namespace jvr::mail {
class TSMTPSender;
}  // namespace jvr::mail
namespace jvr::package {
class TXMLGenerator;
}

namespace jvr::webout {

// A package that cannot be made or registered: the job ends and the thread writes the message.
class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a thread hands its jobs; everything outlives the jobs.
struct WebOutContext {
  TdmWebOutDataModule& data;
  std::filesystem::path workFolder;  // FolderWebExport
  std::filesystem::path defaultSharingFolder;
  mail::TSMTPSender* sender = nullptr;
  bool saveToBackup = false;    // SAVE_TO_BACKUP
  std::string archivePassword;  // the web-to-YD archive password of the site settings
  std::chrono::milliseconds mailWait{std::chrono::minutes(5)};
  std::stop_token stop;
  log::LogCallback log;
};

// Where the packages of one emitent go: its row of the emitent lists, its exchange settings and
// the service's.
[[nodiscard]] delivery::DeliveryRoute EmitentRoute(const WebOutContext& context, const EmitentTarget& target,
                                                   const settings::TEmitentParamStorage& params);

// A new-data package of one emitent: registered (its requests belong to it from then on), written
// from one snapshot, zipped, sealed when the emitent wants it, delivered, and only then given its
// send date. A package that failed after its registration is marked so that it is repeated.
class TEmitentPackageExport : public log::LogSource {
 public:
  TEmitentPackageExport(const WebOutContext& context, const EmitentTarget& target);
  virtual ~TEmitentPackageExport();
  TEmitentPackageExport(const TEmitentPackageExport&) = delete;
  TEmitentPackageExport& operator=(const TEmitentPackageExport&) = delete;

  virtual void Export();
  [[nodiscard]] virtual std::string GetPackageFileName() const;

  [[nodiscard]] bool Delivered() const noexcept { return delivered_; }
  [[nodiscard]] const std::string& PackageId() const noexcept { return packageId_; }
  [[nodiscard]] const std::filesystem::path& DataFile() const noexcept { return dataFile_; }
  [[nodiscard]] const EmitentTarget& Target() const noexcept { return target_; }
  [[nodiscard]] package::DateTime Created() const noexcept { return createdLocal_; }

 protected:
  TEmitentPackageExport(const WebOutContext& context, const EmitentTarget& target, std::string packageId);

  void RequireConnection() const;
  void AddEntriesToPackage();
  void AddSendDateToPackage();
  void SetDeliveryFailed() noexcept;
  // Writes the lists of `types` (6 by the emitent, the others by the package id) in one snapshot;
  // the number of records.
  std::int64_t WriteSections(package::TXMLGenerator& generator, const std::vector<int>& types);
  std::int64_t ExportSection(package::TXMLGenerator& generator, int type, bool logTag);
  // Zips, seals and delivers the saved data file.
  bool Deliver();
  // Writes, delivers and records the send date; a failure marks the package for repetition.
  void WriteDeliverAndDate(const std::vector<int>& types);

  const WebOutContext context_;
  const EmitentTarget target_;
  std::string packageId_;
  std::chrono::system_clock::time_point created_;
  package::DateTime createdLocal_;
  std::filesystem::path dataFile_;
  bool delivered_ = false;

 private:
  // Takes the data file's name exclusively, moving the creation time on by a millisecond while the
  // name is taken (by the other thread's package of the same emitent).
  void ClaimDataFile();
};

// A package sent again under its own id with a new creation time.
class TEmitentRepeatedExport final : public TEmitentPackageExport {
 public:
  TEmitentRepeatedExport(const WebOutContext& context, const EmitentTarget& target, std::string packageId);
  void Export() override;
};

// The confirmations of the packages imported from the processing centre; nothing is written when
// there are none.
class TConfirmPackageExport final : public TEmitentPackageExport {
 public:
  TConfirmPackageExport(const WebOutContext& context, const EmitentTarget& target);
  void Export() override;
  // Marks the confirmations of the last list sent, when the package was delivered.
  void UpdConfirmSentStatus();

 private:
  std::int64_t count_ = 0;
};

// The new-data list types in the order they are written; repeated packages leave out 6.
[[nodiscard]] const std::vector<int>& NewDataSections();
[[nodiscard]] const std::vector<int>& RepeatedSections();

// The job lists of one pass (row order of their views); empty when there is nothing to do.
[[nodiscard]] std::vector<std::unique_ptr<TEmitentPackageExport>> GetNewDataPackages(const WebOutContext& context);
[[nodiscard]] std::vector<std::unique_ptr<TConfirmPackageExport>> GetConfirmPackages(const WebOutContext& context);
[[nodiscard]] std::vector<std::unique_ptr<TEmitentRepeatedExport>> GetRepeatedPackages(const WebOutContext& context);
// The version of the web database; empty without a row.
[[nodiscard]] std::string GetWebDBVersion(const TdmWebOutDataModule& data);

}  // namespace jvr::webout
