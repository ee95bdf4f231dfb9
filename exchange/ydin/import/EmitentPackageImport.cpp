#include "exchange/ydin/import/EmitentPackageImport.h"

#include <pugixml.hpp>

#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/import/PackageHeaderCheck.h"
#include "exchange/common/package/DbTarget.h"
#include "exchange/common/package/PackageReader.h"
#include "exchange/common/requests/CardRequests.h"
#include "exchange/common/requests/CouponRequests.h"
#include "exchange/common/requests/TypeRequestEnum.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/ydin/import/CouponSteps.h"
#include "exchange/ydin/import/YDInDataModule.h"
#include "platform/db/Pipeline.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydin {

using importer::EFatalError;
using importer::PackageFailure;

TEmitentPackageImport::TEmitentPackageImport(int ownEmitent, TdmConnection& connection, std::string fileName,
                                             std::filesystem::path workFolder, int ownFilial,
                                             requests::RequestOptions options)
    : TDataFileImport(std::move(workFolder), std::move(fileName), connection),
      ownEmitent_(ownEmitent),
      ownFilial_(ownFilial),
      options_(std::move(options)) {}

void TEmitentPackageImport::Import() {
  const std::filesystem::path file = GetFullFileName();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw EFatalError("File " + file.string() + " not found ");
  if (!connection_.Connected()) throw PackageFailure(PackageFailure::Kind::Transient, "Can not connect to database");

  package::PackageReader reader(file);
  if (!reader.HasRoot()) throw EFatalError("File " + file.string() + " holds no package data");
  ReadPackageHeader(reader.Header());

  db::Session& session = connection_.session();
  try {
    db::UnitOfWork work(session);
    {
      db::Pipeline batch(session);
      package::DbTarget target(session, batch);
      CouponSteps coupons([&batch](std::string_view sql) { batch.Execute(sql); });
      std::string list;
      while (reader.OpenList(list)) StoreList(list, reader, target, coupons);
      TdmYDInDataModule::SetStatusImported(target, packageId_);
      batch.Sync();
    }
    work.Commit();
  } catch (const std::exception& e) {
    LogError(e.what());
    LogError("Package " + packageId_ + " rollback");
    package::RollbackAndRaise(session, e);
  }
  Log("RequestsPackage end");
}

void TEmitentPackageImport::ReadPackageHeader(const package::PackageHeader& header) {
  packageId_ = header.packageId;
  Log("Process PackageId = " + packageId_);
  created_ = header.created;
  version_ = header.version;
  importer::CheckPackageHeader(header, ownEmitent_, ownFilial_);
  db::Session& session = connection_.session();
  try {
    db::UnitOfWork work(session);
    TdmYDInDataModule::AddNewPackage(session, packageId_, created_);
    work.Commit();
  } catch (const std::exception& e) {
    LogError("Packageid = " + packageId_);
    LogError(e.what());
    package::RollbackAndRaise(session, e);
  }
}

// The list's items are read one at a time: a list may hold any number of requests.
void TEmitentPackageImport::StoreList(const std::string& list, package::PackageReader& reader, package::DbTarget& db,
                                      CouponSteps& coupons) {
  Log(list);
  const int type = requests::TTypeRequestEnum::GetTypeByListName(list);
  std::unique_ptr<requests::TRequestRecord> record = requests::TPersistentObjectFactory::CreateObject(type, options_);
  if (!record) return;
  Log("CodeName = " + record->CodeName(), LogLevel::Detail);
  auto* coupon = dynamic_cast<requests::TCouponRequestMain*>(record.get());

  pugi::xml_node item;
  while (reader.NextItem(item)) {
    record->LoadFromXml(item);
    try {
      record->SaveToDB(db);
    } catch (const requests::BlockCardNotSupported& e) {
      // The YD side stored nothing for it: the client's other requests are imported all the same.
      LogError(e.what());
      continue;
    }
    if (coupon) coupons.Run(*coupon, db);
  }
  Log("-----------------------", LogLevel::Detail);
}

}  // namespace jvr::ydin
