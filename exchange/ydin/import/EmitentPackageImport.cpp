/*
 * Imports one request package file into the YD database. The header is read first: it registers
 * the package in its own committed unit of work, or stops the import when that delivery was
 * imported already. All lists are then stored in one unit of work through one pipeline, ending
 * with the imported status. Each list is first tried as one set upsert; otherwise it is reread and
 * stored record by record, with coupon items passed to CouponSteps. Any failure rolls back the
 * whole store.
 */
#include "exchange/ydin/import/EmitentPackageImport.h"

#include <pugixml.hpp>

#include "exchange/common/import/CopyTargets.h"
#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/import/PackageHeaderCheck.h"
#include "exchange/common/import/SetBasedList.h"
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

namespace {

// Plain upserts on the web request id, whose set twins live beside them in the YD database. The
// block-card and new-holder requests, the coupon steps and the client settings keep their own calls.
constexpr importer::SetUpsert kSetUpserts[] = {
    {"JVR_EXPORT_OUT_PACK.P_SET_DR_REQUEST", "jvr_yd_dr_row", "jvr_export_out_pack__store_dr_rows"},
    {"JVR_EXPORT_OUT_PACK.P_SET_DD_REQUEST", "jvr_yd_dd_row", "jvr_export_out_pack__store_dd_rows"},
    {"JVR_EXPORT_OUT_PACK.P_SET_OIL_REQUEST", "jvr_yd_oil_row", "jvr_export_out_pack__store_oil_rows"},
    {"JVR_EXPORT_OUT_PACK.P_SET_ONL_LIMIT_CARD_REQUEST", "jvr_yd_onl_limit_card_row",
     "jvr_export_out_pack__store_onl_limit_card_rows"},
};

}  // namespace

TEmitentPackageImport::TEmitentPackageImport(int ownEmitent, settings::TdmConnection& connection, std::string fileName,
                                             std::filesystem::path workFolder, int ownFilial,
                                             requests::RequestOptions options)
    : DataFileImport(std::move(workFolder), std::move(fileName), connection),
      ownEmitent_(ownEmitent),
      ownFilial_(ownFilial),
      options_(std::move(options)) {}

void TEmitentPackageImport::Import() {
  const std::filesystem::path file = GetFullFileName();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw EFatalError("File " + file.string() + " not found ");
  if (!connection_.Connected()) throw PackageFailure(PackageFailure::Kind::Machine, "Can not connect to database");

  Reader reader = std::make_unique<package::PackageReader>(file);
  if (!reader->HasRoot()) throw EFatalError("File " + file.string() + " holds no package data");
  // Counters and copy targets are reset for each import, so an object reused for another file
  // reports only that file's lists.
  setLists_ = 0;
  copiedLists_ = 0;
  copyTargets_ = {};
  // False means the delivery was imported already; the import returns without a store and without
  // its end line.
  if (!ReadPackageHeader(reader->Header())) return;

  db::Session& session = connection_.session();
  try {
    db::UnitOfWork work(session);
    {
      db::Pipeline batch(session);
      package::DbTarget target(session, batch);
      // Savepoint commands go through the same pipeline as the stores, so they keep their place
      // among the queued statements.
      CouponSteps coupons([&batch](std::string_view sql) { batch.Execute(sql); });
      std::string list;
      for (int index = 0; reader->OpenList(list); ++index) StoreList(list, index, reader, batch, target, coupons);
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

bool TEmitentPackageImport::ReadPackageHeader(const package::PackageHeader& header) {
  packageId_ = header.packageId;
  Log("Process PackageId = " + packageId_);
  created_ = header.created;
  version_ = header.version;
  importer::CheckPackageHeader(header, ownEmitent_, ownFilial_);
  db::Session& session = connection_.session();
  // With an empty delivery_ no duplicate check is made, and the package is registered every time.
  if (!delivery_.empty() && TdmYDInDataModule::PackageImported(session, packageId_, delivery_)) {
    LogImportedAlready();
    return false;
  }
  try {
    // The registration commits on its own, apart from the lists' unit of work, so it remains even
    // when storing the lists rolls back.
    db::UnitOfWork work(session);
    TdmYDInDataModule::AddNewPackage(session, packageId_, created_, delivery_);
    work.Commit();
  } catch (const std::exception& e) {
    LogError("Packageid = " + packageId_);
    LogError(e.what());
    package::RollbackAndRaise(session, e);
  }
  return true;
}

// The list's items are read one at a time: a list may hold any number of requests.
void TEmitentPackageImport::StoreList(const std::string& list, int index, Reader& reader, db::Pipeline& batch,
                                      package::DbTarget& db, CouponSteps& coupons) {
  Log(list);
  const int type = requests::TTypeRequestEnum::GetTypeByListName(list);
  // A list name without a record type yields null, and the list is skipped without its items being
  // read.
  std::unique_ptr<requests::RequestRecord> record = requests::TPersistentObjectFactory::CreateObject(type, options_);
  if (!record) return;
  Log("CodeName = " + record->CodeName(), log::LogLevel::Detail);
  // A list of plain upserts goes as one set; when that fails, record by record as below.
  if (StoreAsSet(reader, index, *record, batch)) {
    Log("-----------------------", log::LogLevel::Detail);
    return;
  }
  // A fresh record, as if no set had been tried: it keeps nothing of the set's last item.
  record = requests::TPersistentObjectFactory::CreateObject(type, options_);
  auto* coupon = dynamic_cast<requests::TCouponRequestMain*>(record.get());

  pugi::xml_node item;
  while (reader->NextItem(item)) {
    record->LoadFromXml(item);
    try {
      record->SaveToDB(db);
    } catch (const requests::BlockCardNotSupported& e) {
      // The YD side stored nothing for it: the client's other requests are imported all the same.
      LogError(e.what());
      continue;
    }
    // The coupon steps follow each item's save; they are skipped for an item whose block-card
    // request was refused.
    if (coupon) coupons.Run(*coupon, db);
  }
  Log("-----------------------", log::LogLevel::Detail);
}

bool TEmitentPackageImport::StoreAsSet(Reader& reader, int index, requests::RequestRecord& record,
                                       db::Pipeline& batch) {
  db::Params probe;
  // The routine name is asked of the record with a throwaway parameter set, only to find its entry
  // in kSetUpserts.
  const char* routine = record.BuildCall(probe);
  const importer::SetUpsert* upsert = routine ? importer::FindSetUpsert(kSetUpserts, routine) : nullptr;
  // Falls back to record-by-record storing, with the reader untouched, when set storing is off or
  // the routine has no set twin; for example P_SET_DD_REQUEST has one, while the block-card
  // routine does not.
  if (!setBased_ || !upsert) return false;
  const bool stored = importer::StoreStreamedListAsSet(
      batch, connection_.session(), *upsert, record,
      [&](package::DbTarget&) {
        pugi::xml_node item;
        if (!reader->NextItem(item)) return false;
        record.LoadFromXml(item);
        return true;
      },
      [&] { reader = ReopenList(index); }, &copyTargets_, pieceBytes_);
  // copiedLists_ takes the running total of copyTargets_, which spans every list of this import.
  copiedLists_ = copyTargets_.copied();
  if (stored) {
    ++setLists_;
  } else {
    // The set read the list (or part of it): the record by record store reads it again.
    reader = ReopenList(index);
  }
  return stored;
}

// Opens the file anew and opens lists up to the zero-based `index`: index 2 opens three lists,
// leaving the reader in the third. A file with fewer lists than before counts as changed during
// the import.
TEmitentPackageImport::Reader TEmitentPackageImport::ReopenList(int index) const {
  Reader reader = std::make_unique<package::PackageReader>(GetFullFileName());
  std::string list;
  for (int i = 0; i <= index; ++i) {
    if (!reader->OpenList(list)) throw EFatalError("File " + GetFullFileName().string() + " changed during the import");
  }
  return reader;
}

}  // namespace jvr::ydin
