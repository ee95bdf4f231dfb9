#include "exchange/webin/import/EmitentPackageImport.h"

#include <pugixml.hpp>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "exchange/common/import/CopyTargets.h"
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

// The lists of a data file, the next one read ahead while the server stores a list as a set. The
// list being stored keeps its own document, so it can still be stored record by record when its
// set fails. What reading ahead throws is thrown when that list's turn comes.
class ListsAhead {
 public:
  explicit ListsAhead(package::PackageReader& reader) noexcept : reader_(reader) {}

  bool Next(pugi::xml_node& list) {
    current_ ^= 1;
    rows.reset();
    if (!read_) return reader_.NextList(docs_[current_], list);
    read_ = false;
    aheadRows_.swap(rows);
    aheadRows_.reset();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    if (!found_) return false;
    list = ahead_;
    return true;
  }

  // Reads the list after the current one (once); false when there is none or it cannot be read.
  bool ReadAhead(pugi::xml_node& list) {
    if (!read_) {
      read_ = true;
      found_ = false;
      try {
        found_ = reader_.NextList(docs_[current_ ^ 1], ahead_);
      } catch (...) {
        failure_ = std::current_exception();
      }
    }
    list = ahead_;
    return found_ && !failure_;
  }
  // The rows of the list read ahead, when they could be built before its turn.
  void KeepRows(std::optional<importer::SetRows> built) { aheadRows_ = std::move(built); }

  // The current list's rows built ahead; empty when they were not.
  std::optional<importer::SetRows> rows;

 private:
  package::PackageReader& reader_;
  pugi::xml_document docs_[2];
  int current_ = 0;
  bool read_ = false;
  bool found_ = false;
  pugi::xml_node ahead_;
  std::exception_ptr failure_;
  std::optional<importer::SetRows> aheadRows_;
};

// What the loop over the lists carries from item to item.
class ListState {
 public:
  ListState(int emitentWebId, package::PackageReader& reader) : finder(emitentWebId), lists(reader) {}
  records::TClientFinder finder;
  importer::CopyTargets copyTargets;
  bool emitentCleared = false;
  std::string lastIbsTransaction;
  SentRecords sent;
  ListsAhead lists;
};

TEmitentPackageImport::TEmitentPackageImport(long expectedEmitent, std::string fileName,
                                             std::filesystem::path workFolder, int expectedFilial,
                                             settings::TdmConnection& connection, records::LoginSettings login)
    : DataFileImport(std::move(workFolder), std::move(fileName), connection),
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
    LogImportedAlready();
    return;
  }
  InsertOwnerEmitent();
  AddNewPackageImport();

  db::Session& session = connection_.session();
  ListState state(emitentWebId_, reader);
  setLists_ = 0;
  copiedLists_ = 0;
  try {
    db::UnitOfWork work(session);
    {
      db::Pipeline batch(session);
      package::DbTarget target(session, batch);
      pugi::xml_node list;
      while (state.lists.Next(list)) StoreList(list, target, batch, state);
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
  importer::SetRows* ahead = state.lists.rows && &state.lists.rows->upsert() == upsert ? &*state.lists.rows : nullptr;
  const bool stored = StoreListAsSet(
      batch, connection_.session(), *upsert, list, record,
      [&](const pugi::xml_node& item, package::DbTarget& db) {
        LoadItem(item, record);
        if (clientData) {
          clientData->ClientWebId = state.finder.FindClientWebId(clientData->ClientId, clientData->ClientType, db);
        }
      },
      [&] { BuildNextList(state); }, ahead, &state.copyTargets);
  if (stored) ++setLists_;
  copiedLists_ = state.copyTargets.copied();
  return stored;
}

void TEmitentPackageImport::BuildNextList(ListState& state) const {
  pugi::xml_node list;
  if (!state.lists.ReadAhead(list)) return;
  try {
    std::unique_ptr<package::TPersistentObject> record =
        records::TPersistentObjectFactory::CreateObject(records::TTypeRequestEnum::GetTypeByListName(list.name()));
    db::Params probe;
    const char* routine = record->BuildCall(probe);
    const SetUpsert* upsert = routine ? FindSetUpsert(routine) : nullptr;
    if (!upsert) return;
    auto* clientData = dynamic_cast<records::TClientData*>(record.get());
    state.lists.KeepRows(BuildSetRows(*upsert, list, *record, [&](const pugi::xml_node& item) {
      LoadItem(item, *record);
      if (clientData) {
        // Only clients known already: asking the database must wait for the list's turn.
        if (!state.finder.FindKnownClient(clientData->ClientId, clientData->ClientType, clientData->ClientWebId)) {
          throw std::runtime_error("a client not known yet");
        }
      }
    }));
  } catch (const std::exception&) {
    // The list is built in its turn, which meets the same failure where the journal expects it.
  }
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
