/*
 * Builds one outgoing package and sends it. The constructor fixes the id, the creation moment and
 * the file name. Export registers the package's entries, writes every section from one database
 * snapshot into a streamed archive, delivers it, and sets the send date only after delivery.
 * TRepeatedPackageExport reuses an id that is already registered, skips the registration and
 * writes the shorter section set. GetRepeatedPackages first stops repeats that stayed unconfirmed
 * too long, then builds one repeated export for each id still listed.
 */
#include "exchange/ydout/export/PackageExport.h"

#include <optional>

#include <fmt/format.h>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/delivery/PackageDelivery.h"
#include "exchange/common/delivery/PackageId.h"
#include "exchange/common/delivery/StreamedArchive.h"
#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/records/TypeRequestEnum.h"
#include "exchange/common/shell/ExporterLock.h"
#include "exchange/ydout/export/Mapper.h"
#include "platform/db/Session.h"

namespace jvr::ydout {

namespace fs = std::filesystem;

using delivery::LocalDateTime;
using delivery::NewPackageId;

// Each new export gets a fresh id from NewPackageId.
TEmitentPackageExport::TEmitentPackageExport(const ExportContext& context)
    : TEmitentPackageExport(context, NewPackageId()) {}

// created_ is taken once, so the file name, createdLocal_ and the archive header all carry the
// same moment.
TEmitentPackageExport::TEmitentPackageExport(const ExportContext& context, std::string packageId)
    : log::LogSource(context.log),
      context_(context),
      packageId_(std::move(packageId)),
      created_(std::chrono::system_clock::now()),
      createdLocal_(LocalDateTime(created_)) {
  const ExportSettings& s = context_.settings;
  fileName_ = GetPackageFileName();
  outbox_ = s.exportFolder / "Outbox";
  // An existing folder is accepted; a folder that cannot be made throws from the constructor.
  fs::create_directories(outbox_);
}

std::string TEmitentPackageExport::GetPackageFileName() const {
  return archive::PackageFileName(archive::PackageDirection::YDToWeb, context_.settings.issuer,
                                  context_.settings.filial, created_, ".xml");
}

void TEmitentPackageExport::AddEntriesToPackage() {
  try {
    // The empty-id error is caught by the general handler below, so it is journalled with the id
    // before it propagates.
    if (packageId_.empty()) throw ExportError("No package id could be made");
    context_.pass.Write(
        [&](const shell::Writing& writing) { context_.data.AddEntriesToPackage(writing, packageId_, createdLocal_); });
  } catch (const shell::ExportLockLost&) {
    throw;
  } catch (const std::exception& e) {
    LogError("Packageid = " + packageId_);
    LogErrorPassedOn(e);
    throw;
  }
  Log("Packageid = " + packageId_);
}

void TEmitentPackageExport::AddSendDateToPackage() {
  context_.pass.Write([&](const shell::Writing& writing) { context_.data.AddSendDateToPackage(writing, packageId_); });
}

std::int64_t TEmitentPackageExport::ExportSection(const shell::Writing& writing, package::TXMLGenerator& generator,
                                                  int type) {
  // Without a connection the section throws, which ends the whole snapshot and the package.
  if (!context_.data.Connected()) throw ExportError("connect err");
  const std::string& tag = records::TTypeRequestEnum::GetListName(type);
  Log(tag);
  // A failed list ends the package; the worker writes the failure, so the mapper writes nothing.
  const std::unique_ptr<TWebOutMapper> mapper = context_.data.CreateMapper(writing, type);
  // A missing mapper, or one that does not answer the configured client type, leaves the section
  // out entirely: no list tag, count 0.
  if (!mapper || !mapper->Answers(context_.settings.clientType)) return 0;
  package::ListWriter list = generator.BeginList(tag);
  // The list is opened before the mapper runs and closed after it; a count the mapper cannot give
  // is reported as 0.
  const std::optional<std::int64_t> count =
      mapper->ExportList(ListRequest{packageId_, context_.settings.clientType},
                         [&list](const package::TPersistentObject& record) { list.Add(record); });
  list.End();
  return count.value_or(0);
}

void TEmitentPackageExport::WriteSections(package::TXMLGenerator& generator, const std::vector<int>& sections) {
  // Every section runs inside one snapshot, in the given order, each as its own write step of the
  // pass; the section counts are not used here.
  context_.data.InPackageSnapshot(packageId_, [&] {
    for (const int type : sections)
      context_.pass.Write([&](const shell::Writing& writing) { ExportSection(writing, generator, type); });
  });
}

std::string TEmitentPackageExport::UndeliveredNote() const { return "the next package covers its changes"; }

// The archive holds the streamed data file plus an order file entry built from the same header and
// file name.
fs::path TEmitentPackageExport::WriteArchive(const delivery::DeliveryTarget& target, const std::vector<int>& sections) {
  const ExportSettings& s = context_.settings;
  const package::PackageHeader header{packageId_, s.issuer, s.filial, createdLocal_};
  return delivery::WriteStreamedArchive(
      target, header, [&](package::TXMLGenerator& data) { WriteSections(data, sections); },
      {archive::ZipEntry{std::string(archive::kXmlOrderListName), package::OrderFileText(header, fileName_), 0, {}}},
      logCallback());
}

void TEmitentPackageExport::WriteAndDeliver(const std::vector<int>& sections) {
  // Reset first, so Delivered never reports an earlier run's outcome.
  delivered_ = false;
  delivery::DeliveryTarget target = Target();
  target.archive = WriteArchive(target, sections);
  // An empty path means the archive could not be written, so delivery is not tried and the package
  // stays undelivered.
  if (!target.archive.empty()) delivered_ = Deliver(std::move(target));
  if (!delivered_) {
    LogError("Package " + packageId_ + " was not delivered; " + UndeliveredNote());
    return;
  }
  // Reached only after a successful delivery, so an undelivered package never gets a send date.
  AddSendDateToPackage();
}

void TEmitentPackageExport::Export() {
  // Registration comes first because the sections are bounded by the package's registration.
  AddEntriesToPackage();
  Log("New data PackageID =  " + packageId_ + " PackageName = " + fileName_);
  WriteAndDeliver(NewPackageSections(context_.settings.source, context_.settings.exportDqv));
  Log("-----------------------");
}

TRepeatedPackageExport::TRepeatedPackageExport(const ExportContext& context, std::string packageId)
    : TEmitentPackageExport(context, std::move(packageId)) {}

std::string TRepeatedPackageExport::UndeliveredNote() const { return "it stays to be sent again"; }

// A repeated package is already registered, so there is no AddEntriesToPackage step; only an empty
// id is refused.
void TRepeatedPackageExport::Export() {
  if (packageId_.empty()) throw ExportError("A repeated package has no package id");
  Log("Repeated Export PackageID =  " + packageId_ + " PackageName = " + fileName_);
  WriteAndDeliver(RepeatedPackageSections(context_.settings.source, context_.settings.exportDqv));
}

namespace {

// Stops the daily repeats of packages that stayed unconfirmed too often; one journal line each.
void StopUnconfirmedRepeats(const ExportContext& context) {
  // Each row the stop step returns carries package_id and send_count, one journal line per stopped
  // package.
  const db::CallResult stopped =
      context.pass.Write([&](const shell::Writing& writing) { return context.data.StopUnconfirmedRepeats(writing); });
  for (const db::Row row : stopped.Dataset()) {
    jvr::log::LogError(context.log,
                       fmt::format("Package {} was sent {} times and is still unconfirmed; it is not sent again",
                                   row["package_id"].AsString(), row["send_count"].AsInt()));
  }
}

}  // namespace

std::vector<std::unique_ptr<TRepeatedPackageExport>> GetRepeatedPackages(const ExportContext& context) {
  std::vector<std::unique_ptr<TRepeatedPackageExport>> packages;
  // A failure in the stop step or in reading the ids clears any packages already built, so callers
  // get all of them or none.
  try {
    StopUnconfirmedRepeats(context);
    for (std::string& id : context.data.RepeatedPackageIds())
      packages.push_back(std::make_unique<TRepeatedPackageExport>(context, std::move(id)));
  } catch (const std::exception& e) {
    jvr::log::LogError(context.log, std::string("Repeated packages: ") + e.what());
    packages.clear();
  }
  return packages;
}

}  // namespace jvr::ydout
