#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "exchange/common/log/Log.h"
#include "exchange/common/package/DateTime.h"
#include "exchange/ydout/export/ExportSettings.h"

namespace jvr {
class TSMTPSender;
}
namespace jvr::db {
class Session;
}
namespace jvr::package {
class TXMLGenerator;
}

namespace jvr::ydout {

// A package that cannot be made: the run ends and the journal shows the message.
class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What an export works with; everything outlives the export object.
struct ExportContext {
  db::Session& session;
  const ExportSettings& settings;
  TSMTPSender* sender = nullptr;  // needed when the settings deliver by mail
  std::stop_token stop;           // a stop cuts the wait for the mail server short
  LogCallback log;
};

// One new package for the own issuer: registered in the YD database, written section by
// section, zipped, sealed when encryption is on, delivered, and only then marked as sent. The
// local data file is removed when the object goes away.
class TEmitentPackageExport : public LogSource {
 public:
  explicit TEmitentPackageExport(const ExportContext& context);
  virtual ~TEmitentPackageExport();
  TEmitentPackageExport(const TEmitentPackageExport&) = delete;
  TEmitentPackageExport& operator=(const TEmitentPackageExport&) = delete;

  // The whole run. Throws on any failure before the delivery; a delivery that failed is logged
  // and leaves the package without a send date (it is repeated).
  virtual void Export();

  [[nodiscard]] const std::string& PackageId() const noexcept { return packageId_; }
  [[nodiscard]] const std::string& FileName() const noexcept { return fileName_; }
  [[nodiscard]] std::string GetPackageFileName() const;
  // The braced text of a new random GUID; empty when none could be made.
  [[nodiscard]] static std::string NewPackageId() noexcept;

  // Writes the record list of one type into the data file; the number of records.
  std::int64_t ExportSection(package::TXMLGenerator& generator, int type);

 protected:
  TEmitentPackageExport(const ExportContext& context, std::string packageId);

  void AddEntriesToPackage();
  void AddSendDateToPackage();
  // Writes the order file, the sections and the data file, delivers, and records the send date
  // after a successful delivery.
  void WriteAndDeliver(const std::vector<int>& sections);
  // True when the package reached the shared folder or the mail server accepted it.
  bool SendToSharedFolder();
  bool SendByMail();
  void MoveToBack(const std::filesystem::path& file, const std::filesystem::path& name) const;

  const ExportContext context_;
  std::string packageId_;
  std::chrono::system_clock::time_point created_;
  package::DateTime createdLocal_;
  std::string fileName_;
  std::filesystem::path dataFile_;
  std::filesystem::path orderFile_;
  std::filesystem::path outbox_;

 private:
  // The archive to deliver (sealed when encryption is on); empty when none could be made.
  std::filesystem::path MakeDeliveryFile(const std::filesystem::path& archiveFolder, bool uniqueEnvelope) const;
  [[nodiscard]] std::string FolderText(const std::filesystem::path& folder) const;
};

// A package listed by V_JVR_PACKAGE_LIST_REPEATED, sent again with the shorter set of sections.
class TRepeatedPackageExport final : public TEmitentPackageExport {
 public:
  TRepeatedPackageExport(const ExportContext& context, std::string packageId);
  void Export() override;
};

// The packages to send again; empty when there are none. A failure to read the list is logged and
// gives none.
[[nodiscard]] std::vector<std::unique_ptr<TRepeatedPackageExport>> GetRepeatedPackages(const ExportContext& context);

}  // namespace jvr::ydout
