#include "exchange/webout/export/PackageExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/delivery/PackageDelivery.h"
#include "exchange/common/delivery/PackageId.h"
#include "exchange/common/package/XMLGenerator.h"
#include "exchange/common/requests/TypeRequestEnum.h"
#include "exchange/common/settings/TEmitentParamStorage.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/webout/export/Mapper.h"
#include "platform/db/UnitOfWork.h"
#include "platform/files/NewFile.h"

namespace jvr::webout {

namespace fs = std::filesystem;

const std::vector<int>& NewDataSections() {
  static const std::vector<int> types{0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 6};
  return types;
}

const std::vector<int>& RepeatedSections() {
  static const std::vector<int> types{0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13};
  return types;
}

delivery::DeliveryRoute EmitentRoute(const WebOutContext& context, const EmitentTarget& target,
                                     const settings::TEmitentParamStorage& params) {
  delivery::DeliveryRoute route;
  route.sharingFolder = target.sharingFolder;
  route.byMail = target.byMail;
  route.saveToBackup = context.saveToBackup;
  route.recipient = target.email;
  route.issuer = target.emitent;
  route.filial = target.filial;
  route.encrypt = params.useExportCrypt();
  route.publicKeyHex = params.exportKeyData();
  route.keyContainer = context.archivePassword + "_" + std::to_string(params.emitentId());
  route.archivePassword = context.archivePassword;
  route.mailWait = context.mailWait;
  return route;
}

TEmitentPackageExport::TEmitentPackageExport(const WebOutContext& context, const EmitentTarget& target)
    : TEmitentPackageExport(context, target, delivery::NewPackageId()) {}

TEmitentPackageExport::TEmitentPackageExport(const WebOutContext& context, const EmitentTarget& target,
                                             std::string packageId)
    : log::LogSource(context.log),
      context_(context),
      target_(target),
      packageId_(std::move(packageId)),
      created_(std::chrono::system_clock::now()) {
  std::error_code ignored;
  fs::create_directories(context_.workFolder / "Outbox", ignored);
  ClaimDataFile();
}

TEmitentPackageExport::~TEmitentPackageExport() {
  std::error_code ignored;
  if (!dataFile_.empty()) fs::remove(dataFile_, ignored);
}

void TEmitentPackageExport::ClaimDataFile() {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    createdLocal_ = delivery::LocalDateTime(created_);
    const fs::path file = context_.workFolder / GetPackageFileName();
    const int fd = files::CreateNewFile(file, 0640);
    if (fd >= 0) {
      ::close(fd);
      dataFile_ = file;
      return;
    }
    if (errno != EEXIST) throw ExportError(fmt::format("Cannot create {}: {}", file.string(), std::strerror(errno)));
    created_ += std::chrono::milliseconds(1);
  }
  throw ExportError("No free data file name in " + context_.workFolder.string());
}

std::string TEmitentPackageExport::GetPackageFileName() const {
  return archive::PackageFileName(archive::PackageDirection::WebToYD, target_.emitent, target_.filial, created_,
                                  ".xml");
}

void TEmitentPackageExport::RequireConnection() const {
  if (!context_.data.Connected()) throw ExportError("Can not connect to database");
}

void TEmitentPackageExport::AddEntriesToPackage() {
  try {
    if (packageId_.empty()) throw ExportError("No package id could be made");
    context_.data.AddEntriesToPackage(packageId_, target_.emitentWebId, createdLocal_);
  } catch (const std::exception& e) {
    LogError("Packageid = " + packageId_);
    LogError(e.what());
    throw;
  }
}

void TEmitentPackageExport::AddSendDateToPackage() {
  try {
    context_.data.AddSendDateToPackage(packageId_);
  } catch (const std::exception& e) {
    LogError("Packageid = " + packageId_);
    LogError(e.what());
    throw;
  }
}

void TEmitentPackageExport::SetDeliveryFailed() noexcept {
  try {
    context_.data.SetDeliveryFailed(packageId_);
  } catch (const std::exception& e) {
    // The package stays without a send date; the repeat list takes it up after an hour.
    LogError("Packageid = " + packageId_);
    LogError(e.what());
  }
}

std::int64_t TEmitentPackageExport::ExportSection(package::TXMLGenerator& generator, int type, bool logTag) {
  if (!context_.data.Connected()) throw ExportError("connect err");
  const std::string& tag = requests::TTypeRequestEnum::GetListName(type);
  if (logTag) Log(tag);
  const std::unique_ptr<TWebOutMapper> mapper = context_.data.CreateMapper(type, logCallback());
  if (!mapper) return 0;
  package::ListWriter list = generator.BeginList(tag, package::ListSplit::Whole);
  const RecordSink sink = [&list](const package::TPersistentObject& record) { list.Add(record); };
  if (mapper->Def().list == ListKind::ByEmitent)
    mapper->EachByEmitent(target_.emitentWebId, sink);
  else
    mapper->EachByPackage(packageId_, sink);
  list.End();
  return list.Count();
}

std::int64_t TEmitentPackageExport::WriteSections(package::TXMLGenerator& generator, const std::vector<int>& types) {
  std::int64_t count = 0;
  context_.data.InSnapshot([&] {
    for (const int type : types) count += ExportSection(generator, type, true);
  });
  return count;
}

bool TEmitentPackageExport::Deliver() {
  const settings::TEmitentParamStorage params(target_.emitent, context_.data.connection(), target_.filial);
  const fs::path& folder = context_.workFolder;
  return delivery::DeliverPackage<ExportError>(
      {EmitentRoute(context_, target_, params),
       {{dataFile_}, packageId_, dataFile_.filename().string(), folder, folder / "Outbox"},
       context_.sender,
       context_.stop},
      logCallback());
}

void TEmitentPackageExport::WriteDeliverAndDate(const std::vector<int>& types) {
  delivered_ = false;
  try {
    const package::PackageHeader header{packageId_, target_.emitent, target_.filial, createdLocal_};
    {
      const std::unique_ptr<package::TXMLGenerator> data = package::TXMLGenerator::Create(dataFile_, header);
      WriteSections(*data, types);
      Log(dataFile_.string());
      data->SaveToFile();
    }
    delivered_ = Deliver();
  } catch (...) {
    SetDeliveryFailed();
    throw;
  }
  if (!delivered_) {
    SetDeliveryFailed();
    LogError("Package " + packageId_ + " was not delivered; it is sent again later");
    return;
  }
  AddSendDateToPackage();
}

void TEmitentPackageExport::Export() {
  RequireConnection();
  AddEntriesToPackage();
  Log(fmt::format("New data Export EmitentWebId = {} PackageID =  {}", target_.emitentWebId, packageId_));
  WriteDeliverAndDate(NewDataSections());
}

TEmitentRepeatedExport::TEmitentRepeatedExport(const WebOutContext& context, const EmitentTarget& target,
                                               std::string packageId)
    : TEmitentPackageExport(context, target, std::move(packageId)) {}

void TEmitentRepeatedExport::Export() {
  RequireConnection();
  if (packageId_.empty()) throw ExportError("A repeated package has no package id");
  Log(fmt::format("Repeated Export EmitentWebId = {} PackageID =  {}", target_.emitentWebId, packageId_));
  WriteDeliverAndDate(RepeatedSections());
}

TConfirmPackageExport::TConfirmPackageExport(const WebOutContext& context, const EmitentTarget& target)
    : TEmitentPackageExport(context, target) {}

void TConfirmPackageExport::Export() {
  RequireConnection();
  delivered_ = false;
  count_ = 0;
  const package::PackageHeader header{packageId_, target_.emitent, target_.filial, createdLocal_};
  const std::unique_ptr<package::TXMLGenerator> data = package::TXMLGenerator::Create(dataFile_, header);
  count_ = ExportSection(*data, 7, false);
  if (count_ == 0) return;  // the generator goes away unsaved: nothing is written
  Log(fmt::format("Confirm Export EmitentWebId = {} PackageID =  {}", target_.emitentWebId, packageId_));
  data->SaveToFile();
  delivered_ = Deliver();
  if (!delivered_)
    LogError("Confirmations of EmitentWebId = " + std::to_string(target_.emitentWebId) +
             " were not delivered; they are sent again later");
}

void TConfirmPackageExport::UpdConfirmSentStatus() {
  if (!delivered_) return;  // nothing claimed went out: the rows stay to be listed again
  try {
    context_.data.UpdConfirmSentStatus(target_.emitentWebId);
  } catch (const std::exception& e) {
    LogError("EmitentWebId = " + std::to_string(target_.emitentWebId));
    LogError(e.what());
    throw;
  }
}

}  // namespace jvr::webout
