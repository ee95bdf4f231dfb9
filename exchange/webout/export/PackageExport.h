#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "exchange/common/delivery/PackageDelivery.h"
#include "exchange/common/log/Log.h"
#include "exchange/common/package/DateTime.h"
#include "exchange/common/shell/ExportPass.h"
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
  // The pass the jobs run in: every step that writes a shared file or the package registry goes
  // through it.
  shell::ExportPass pass;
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
// from one snapshot straight into the password-protected entry of its archive (the data file never
// lies on the disk whole), sealed when the emitent wants it, delivered, and only then given its
// send date. A package that failed after its registration is marked so that it is repeated; a
// failed delivery is named in one journal line, and leaves no file behind.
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
  // The data file's name: the archive's entry, named in the letter; the archive is named after it.
  [[nodiscard]] const std::string& FileName() const noexcept { return fileName_; }
  [[nodiscard]] const EmitentTarget& Target() const noexcept { return target_; }
  [[nodiscard]] package::DateTime Created() const noexcept { return createdLocal_; }

 protected:
  TEmitentPackageExport(const WebOutContext& context, const EmitentTarget& target, std::string packageId);

  void RequireConnection() const;
  void AddEntriesToPackage();
  void AddSendDateToPackage();
  // Marks the package for repetition; a failure is journalled.
  void SetDeliveryFailed(const shell::Writing& writing) noexcept;
  // Writes the lists of `types` (6 by the emitent, the others by the package id) in one snapshot;
  // the number of records.
  std::int64_t WriteSections(package::TXMLGenerator& generator, const std::vector<int>& types);
  std::int64_t ExportSection(const shell::Writing& writing, package::TXMLGenerator& generator, int type);
  // Writes the package's archive with `write` and delivers it: sealed when the emitent wants it,
  // into the sharing folder or by mail. True when it arrived; a failure is journalled in one line
  // and leaves no file behind.
  bool WriteAndDeliver(const std::function<void(package::TXMLGenerator&)>& write);
  // Writes, delivers and records the send date; a failure marks the package for repetition.
  void WriteDeliverAndDate(const std::vector<int>& types);
  // The journal line of a failed delivery (its causes follow).
  [[nodiscard]] virtual std::string FailedDeliveryText() const;

  const WebOutContext context_;
  const EmitentTarget target_;
  std::string packageId_;
  std::chrono::system_clock::time_point created_;
  package::DateTime createdLocal_;
  std::string fileName_;
  bool delivered_ = false;
  bool registered_ = false;  // the package's registration was made (it commits, marked when the lock was lost)

 private:
  // Takes the data file's name for this job, moving the creation time on by a millisecond while
  // another package being made takes it (the other thread's package of the same emitent).
  void ClaimFileName();
};

// A package sent again under its own id with a new creation time.
class TEmitentRepeatedExport final : public TEmitentPackageExport {
 public:
  TEmitentRepeatedExport(const WebOutContext& context, const EmitentTarget& target, std::string packageId,
                         bool lastDeliveryFailed = false);
  void Export() override;
  // The package is listed again because its last delivery failed (not because it was never
  // finished or stayed unconfirmed).
  [[nodiscard]] bool LastDeliveryFailed() const noexcept { return lastDeliveryFailed_; }

 private:
  bool lastDeliveryFailed_;
};

// The confirmations of the packages imported from the processing centre; nothing is written when
// there are none.
class TConfirmPackageExport final : public TEmitentPackageExport {
 public:
  TConfirmPackageExport(const WebOutContext& context, const EmitentTarget& target);
  void Export() override;
  // Marks the confirmations of the last list sent, when the package was delivered.
  void UpdConfirmSentStatus();

 protected:
  [[nodiscard]] std::string FailedDeliveryText() const override;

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
