#include "exchange/webin/import/EmitentPackageImport.h"

#include <pugixml.hpp>

#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/import/PackageHeaderCheck.h"
#include "exchange/common/package/DbTarget.h"
#include "exchange/common/package/Errors.h"
#include "exchange/common/package/PackageReader.h"
#include "exchange/common/records/ClientFinder.h"
#include "exchange/common/records/Records.h"
#include "exchange/common/records/TypeRequestEnum.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/webin/import/SentRecords.h"
#include "exchange/webin/import/SetBasedList.h"
#include "platform/db/Pipeline.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webin {

using importer::EFatalError;

// What the loop over the lists carries from item to item.
class ListState {
 public:
  explicit ListState(int emitentWebId) : finder(emitentWebId) {}
  records::TClientFinder finder;
  bool emitentCleared = false;
  std::string lastIbsTransaction;
  SentRecords sent;
};

TEmitentPackageImport::TEmitentPackageImport(long expectedEmitent, std::string fileName,
                                             std::filesystem::path workFolder, int expectedFilial,
                                             settings::TdmConnection& connection, records::LoginSettings login)
    : TDataFileImport(std::move(workFolder), std::move(fileName), connection),
      expectedEmitent_(expectedEmitent),
      expectedFilial_(expectedFilial),
      login_(login) {}

void TEmitentPackageImport::Import() {
  const std::filesystem::path file = GetFullFileName();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) throw EFatalError("File " + file.string() + " not found ");

  package::PackageReader reader(file);
  if (!reader.HasRoot()) throw EFatalError("File " + file.string() + " holds no package data");

  const package::PackageHeader& header = reader.Header();
  packageId_ = header.packageId;
  Log("Process PackageId = " + packageId_);
  version_ = header.version;
  created_ = header.created;
  importer::CheckPackageHeader(header, expectedEmitent_, expectedFilial_);

  if (ImportedAlready()) {
    // Imported before the service could file it (a stop or crash between the commit and the
    // filing): a second import would undo what later packages of the issuer changed since.
    Log("Package " + packageId_ + " is imported already: it is not imported again");
    return;
  }
  InsertOwnerEmitent();
  AddNewPackageImport();

  db::Session& session = connection_.session();
  ListState state(emitentWebId_);
  setLists_ = 0;
  try {
    db::UnitOfWork work(session);
    {
      db::Pipeline batch(session);
      package::DbTarget target(session, batch);
      pugi::xml_node list;
      while (reader.NextList(list)) StoreList(list, target, batch, state);
      state.sent.Begin(target.Sent() + 1, target.Answered());
      batch.Call("JVR_EXP_UTILS.SET_STATUS_IMPORTED", db::Params{{"P_PACKAGE_ID", packageId_}});
      batch.Call("JVR_EXP_UTILS.SET_LAST_UPDATE", db::Params{{"P_EMITENT_ID_WEB", emitentWebId_}});
      batch.Sync();
    }
    Log("Set date of last update");
    work.Commit();
  } catch (const std::exception& e) {
    // A record's failure may come back while later records are sent: it is reported with the
    // record that caused it.
    if (const auto* failure = dynamic_cast<const db::DbError*>(&e)) {
      if (const SentRecord* culprit = state.sent.CausedBy(*failure)) {
        for (const std::string& line : SentRecords::ReportLines(*culprit)) Log(line);
      }
    }
    LogError(e.what());
    LogError("Package " + packageId_ + " rollback");
    package::RollbackAndRaise(session, e);
  }
  Log("RequestsPackage end");
}

bool TEmitentPackageImport::ImportedAlready() {
  return connection_.session()
             .Call("JVR_EXP_UTILS.IS_PACKAGE_IMPORTED", db::Params{{"P_PACKAGE_ID", packageId_}})
             .Result()
             .AsInt() == 1;
}

void TEmitentPackageImport::InsertOwnerEmitent() {
  emitentWebId_ = static_cast<int>(
      connection_.session()
          .Call("JVR_EXP_UTILS.INS_EMITENT_OWNER_DATA",
                db::Params{{"PEMITENT", static_cast<std::int64_t>(expectedEmitent_)}, {"PFILIAL", expectedFilial_}})
          .Out("P_JVR_EMITENT_ID")
          .AsInt());
}

void TEmitentPackageImport::AddNewPackageImport() {
  db::Session& session = connection_.session();
  try {
    db::UnitOfWork work(session);
    (void)session.Call("JVR_EXP_UTILS.ADD_NEW_PACKAGE_IMPORT",
                       db::Params{{"P_PACKAGE_ID", packageId_},
                                  {"P_EMITENT_ID_WEB", emitentWebId_},
                                  {"P_DATETIME_CREATE", package::ToTimestamp(created_)}});
    work.Commit();
  } catch (const std::exception& e) {
    LogError("Packageid = " + packageId_);
    LogError(e.what());
    package::RollbackAndRaise(session, e);
  }
}

void TEmitentPackageImport::ClearDataOnEmitent(package::DbTarget& db) {
  Log("-----------------------", log::LogLevel::Detail);
  Log("    ClearDataOnEmitent begin", log::LogLevel::Detail);
  db.Call("JVR_EXP_UTILS.CLEAR_DATE_ON_EMITENT", db::Params{{"P_EMITENT_ID_WEB", emitentWebId_}});
  Log("    ClearDataOnEmitent end", log::LogLevel::Detail);
  Log("-----------------------", log::LogLevel::Detail);
}

void TEmitentPackageImport::LoadItem(const pugi::xml_node& item, package::TPersistentObject& record) const {
  record.LoadFromXml(item);
  record.OwnerEmitentWebId = emitentWebId_;
  record.OwnerEmitent = static_cast<int>(expectedEmitent_);
  record.OwnerFilial = expectedFilial_;
  if (auto* newClient = dynamic_cast<records::TNewClient*>(&record)) newClient->SetLoginSettings(login_);
}

bool TEmitentPackageImport::StoreAsSet(const pugi::xml_node& list, package::TPersistentObject& record,
                                       db::Pipeline& batch, ListState& state) {
  db::Params probe;
  const char* routine = record.BuildCall(probe);
  const SetUpsert* upsert = routine ? FindSetUpsert(routine) : nullptr;
  if (!setBased_ || !upsert) return false;
  auto* clientData = dynamic_cast<records::TClientData*>(&record);
  const bool stored = StoreListAsSet(
      batch, connection_.session(), *upsert, list, record, [&](const pugi::xml_node& item, package::DbTarget& db) {
        LoadItem(item, record);
        if (clientData) {
          clientData->ClientWebId = state.finder.FindClientWebId(clientData->ClientId, clientData->ClientType, db);
        }
      });
  if (stored) ++setLists_;
  return stored;
}

void TEmitentPackageImport::StoreList(const pugi::xml_node& list, package::DbTarget& db, db::Pipeline& batch,
                                      ListState& state) {
  Log(list.name());
  const int type = records::TTypeRequestEnum::GetTypeByListName(list.name());
  state.lastIbsTransaction.clear();
  std::unique_ptr<package::TPersistentObject> record = records::TPersistentObjectFactory::CreateObject(type);
  Log("CodeName = " + record->CodeName(), log::LogLevel::Detail);

  if (dynamic_cast<records::TEmitent*>(record.get()) && !state.emitentCleared) {
    state.sent.Begin(db.Sent() + 1, db.Answered());
    ClearDataOnEmitent(db);
    state.emitentCleared = true;
  }
  // A list of plain upserts goes as one set; when that fails, record by record as below.
  if (StoreAsSet(list, *record, batch, state)) {
    Log("-----------------------", log::LogLevel::Detail);
    return;
  }
  auto* clientData = dynamic_cast<records::TClientData*>(record.get());
  auto* ibs = dynamic_cast<records::TIbsTrn*>(record.get());
  auto* coupon = dynamic_cast<records::TCoupons*>(record.get());
  auto* account = dynamic_cast<records::TAccount*>(record.get());

  for (pugi::xml_node item = list.first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element) continue;
    LoadItem(item, *record);
    SentRecord& sent = state.sent.Begin(db.Sent() + 1, db.Answered());
    try {
      if (clientData) {
        sent.clientData = true;
        sent.clientId = clientData->ClientId;
        sent.clientType = clientData->ClientType;
        clientData->ClientWebId = state.finder.FindClientWebId(clientData->ClientId, clientData->ClientType, db);
        sent.clientWebId = clientData->ClientWebId;
      }
      if (account) {
        sent.account = true;
        sent.serviceId = account->ServiceID;
      }
      if (ibs && ibs->IBS139GUID != state.lastIbsTransaction) {
        ibs->ClearTransactions(db);
        state.lastIbsTransaction = ibs->IBS139GUID;
      }
      if (coupon) {
        // A coupon the web side refuses (archived, for one) is skipped; the package goes on.
        package::DbTarget guarded = db.Guarded();
        record->SaveToDB(guarded);
      } else {
        record->SaveToDB(db);
      }
    } catch (const db::DbError& e) {
      // Only the coupon's own statement is skipped: an earlier record's failure that surfaces
      // here ends the import (reported with its record by Import).
      if (coupon && !e.transient() && state.sent.IsLatest(e)) {
        if (e.oraCode() == db::ora::kParentKeyMissing) {
          LogWarning("Coupon can't be updated, because it's placed in the archive (VCGuid = " + coupon->VCGuid + ")");
        }
        continue;
      }
      throw;
    }
  }
  Log("-----------------------", log::LogLevel::Detail);
}

std::unique_ptr<ImportJob> MakeEmitentPackageImport(long emitent, const std::string& fileName,
                                                    const std::filesystem::path& workFolder, int filial,
                                                    settings::TdmConnection& connection,
                                                    const records::LoginSettings& login, log::LogCallback log) {
  auto job = std::make_unique<TEmitentPackageImport>(emitent, fileName, workFolder, filial, connection, login);
  job->SetLogCallback(std::move(log));
  job->SetSession(&connection.session());
  return job;
}

}  // namespace jvr::webin
