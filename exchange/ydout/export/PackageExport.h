#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/package/DateTime.h"
#include "exchange/common/shell/ExportPass.h"
#include "exchange/ydout/export/DataModule.h"
#include "exchange/ydout/export/ExportSettings.h"

namespace jvr::mail {
class TSMTPSender;
}  // namespace jvr::mail
namespace jvr::package {
class TXMLGenerator;
}
namespace jvr::delivery {
struct DeliveryTarget;
}

namespace jvr::ydout {

// A package that cannot be made: the run ends and the journal shows the message.
class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What an export works with; everything outlives the export object.
struct ExportContext {
  TdmYDOutDataModule data;
  // The pass the cycle runs in: every step that writes a shared file or the package registry goes
  // through it.
  shell::ExportPass pass;
  const ExportSettings& settings;
  mail::TSMTPSender* sender = nullptr;  // needed when the settings deliver by mail
  std::stop_token stop;                 // a stop cuts the wait for the mail server short
  log::LogCallback log;
};

// One new package for the own issuer: registered in the YD database, written section by
// section from one snapshot of the database straight into the password-protected entry of its
// archive (the data file never lies on the disk whole), sealed when encryption is on, delivered,
// and only then marked as sent. A package that was not delivered leaves no file behind at all.
class TEmitentPackageExport : public log::LogSource {
 public:
  explicit TEmitentPackageExport(const ExportContext& context);
  virtual ~TEmitentPackageExport() = default;
  TEmitentPackageExport(const TEmitentPackageExport&) = delete;
  TEmitentPackageExport& operator=(const TEmitentPackageExport&) = delete;

  // The whole run. Throws on any failure before the delivery; a delivery that failed is logged
  // and leaves the package without a send date (the next new package covers it).
  virtual void Export();
  // Whether the last Export delivered the package.
  [[nodiscard]] bool Delivered() const noexcept { return delivered_; }

  [[nodiscard]] const std::string& PackageId() const noexcept { return packageId_; }
  [[nodiscard]] const std::string& FileName() const noexcept { return fileName_; }
  [[nodiscard]] std::string GetPackageFileName() const;

  // Writes the record list of one type into the data file, as a step of the pass; the number of
  // records. Runs in the caller's unit of work when one is open.
  std::int64_t ExportSection(const shell::Writing& writing, package::TXMLGenerator& generator, int type);

 protected:
  TEmitentPackageExport(const ExportContext& context, std::string packageId);

  void AddEntriesToPackage();
  void AddSendDateToPackage();
  // Writes the archive (the data file's sections streamed into its entry, then the order file),
  // delivers, and records the send date after a successful delivery. An archive that cannot be
  // written (a full disk) is journalled and leaves the package undelivered.
  void WriteAndDeliver(const std::vector<int>& sections);
  // The archive of the package, complete under its free name in the delivery's archive folder;
  // empty when it could not be written (journalled). Other failures throw; nothing stays behind.
  std::filesystem::path WriteArchive(const delivery::DeliveryTarget& target, const std::vector<int>& sections);
  // Writes every section in one read-only REPEATABLE READ unit of work, bounded by the package's
  // registration, so that no list holds rows that another list of the package lacks.
  void WriteSections(package::TXMLGenerator& generator, const std::vector<int>& sections);
  // Where and how the package goes (exchange/common/delivery), without its archive yet.
  [[nodiscard]] delivery::DeliveryTarget Target() const;
  // Seals and delivers the archive; true when it arrived.
  bool Deliver(delivery::DeliveryTarget target);
  // What becomes of the package's changes after a failed delivery (for the journal).
  [[nodiscard]] virtual std::string UndeliveredNote() const;

  const ExportContext context_;
  std::string packageId_;
  std::chrono::system_clock::time_point created_;
  package::DateTime createdLocal_;
  std::string fileName_;
  std::filesystem::path outbox_;
  bool delivered_ = false;
};

// A package listed by V_JVR_PACKAGE_LIST_REPEATED, sent again with the shorter set of sections.
class TRepeatedPackageExport final : public TEmitentPackageExport {
 public:
  TRepeatedPackageExport(const ExportContext& context, std::string packageId);
  void Export() override;

 protected:
  [[nodiscard]] std::string UndeliveredNote() const override;
};

// The packages to send again; empty when there are none. First stops the daily repeats of the
// packages that stayed unconfirmed for too many sends, with a journal line for each. A failure to
// read the list is logged and gives none.
[[nodiscard]] std::vector<std::unique_ptr<TRepeatedPackageExport>> GetRepeatedPackages(const ExportContext& context);

}  // namespace jvr::ydout
