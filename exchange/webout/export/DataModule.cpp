/*
 * Reads and writes the web database for the export workers through one connection's session. Views
 * list the emitents with new data, the emitents with confirmations, and the repeated packages.
 * Stored routines record package entries, send dates, delivery failures and confirmation status,
 * most of them in a unit of work of their own. One row reader builds EmitentTarget for all three
 * lists, which differ only in the name of the web id column. Confirmations are read through a
 * mapper made by the mapper factory on each call.
 */
#include "exchange/webout/export/DataModule.h"

#include "exchange/common/settings/TdmConnection.h"
#include "exchange/webout/export/Mapper.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::webout {

namespace {

EmitentTarget ReadTarget(const db::Row& row, const char* webIdColumn) {
  EmitentTarget t;
  t.emitentWebId = static_cast<int>(row[webIdColumn].AsInt());
  t.emitent = static_cast<int>(row["emitent_number"].AsInt());
  t.filial = static_cast<int>(row["filial_number"].AsInt());
  // Only a value of 1 sets byMail; any other value leaves it false.
  t.byMail = row["emit_type_change"].AsInt() == 1;
  t.email = row["emit_email"].AsString();
  t.sharingFolder = row["sharing_folder"].AsString();
  return t;
}

std::vector<EmitentTarget> ReadTargets(db::Session& session, const char* sql, const char* webIdColumn) {
  std::vector<EmitentTarget> targets;
  // Targets are collected in the order the view returns its rows.
  session.QueryEach(sql, {}, [&](const db::Row& row) { targets.push_back(ReadTarget(row, webIdColumn)); });
  return targets;
}

}  // namespace

bool TdmWebOutDataModule::Connected() const noexcept { return connection_.Connected(); }

db::Session& TdmWebOutDataModule::session() const { return connection_.session(); }

settings::TEmitentParamStorage TdmWebOutDataModule::EmitentParams(int emitent, int filial) const {
  return settings::TEmitentParamStorage(emitent, connection_, filial);
}

std::vector<EmitentTarget> TdmWebOutDataModule::NewDataEmitents() const {
  return ReadTargets(session(), "select * from V_EMITENT_LIST_HAVE_NEW_DATA", "emitent_web_id");
}

std::vector<EmitentTarget> TdmWebOutDataModule::ConfirmEmitents() const {
  // The confirm view names its web id column emitent_id_web rather than emitent_web_id, hence the
  // column argument.
  return ReadTargets(session(), "select * from V_EMITENT_LIST_CONFIRM", "emitent_id_web");
}

std::vector<RepeatedPackage> TdmWebOutDataModule::RepeatedPackages() const {
  std::vector<RepeatedPackage> packages;
  session().QueryEach("select * from V_EMITENT_LIST_REPEATED t", {}, [&](const db::Row& row) {
    packages.push_back(
        {ReadTarget(row, "emitent_web_id"), row["package_id"].AsString(), row["delivery_failed"].AsInt() == 1});
  });
  return packages;
}

void TdmWebOutDataModule::AddEntriesToPackage(const shell::Writing& /*writing*/, const std::string& packageId,
                                              int emitentWebId, const package::DateTime& created,
                                              const std::function<void()>& recheck) const {
  // Adding the entries and the recheck share one unit of work. If recheck throws, the package is
  // marked unfinished and the work is committed before the exception is rethrown, so the added
  // entries and the mark are kept together.
  db::UnitOfWork work(session());
  session().Call("JVR_UTILS.ADD_ENTRIES_TO_PACKAGE", db::Params{{"P_PACKAGE_ID", packageId},
                                                                {"P_EMITENT_ID_WEB", std::int64_t{emitentWebId}},
                                                                {"P_DATETIME_CREATE", package::ToTimestamp(created)}});
  try {
    recheck();
  } catch (...) {
    session().Call("JVR_UTILS.MARK_PACKAGE_UNFINISHED", db::Params{{"P_PACKAGE_ID", packageId}});
    work.Commit();
    throw;
  }
  work.Commit();
}

void TdmWebOutDataModule::AddSendDateToPackage(const shell::Writing& /*writing*/, const std::string& packageId) const {
  // The send date, delivery failure and status-request release each run their routine in a unit of
  // work of their own.
  db::CallInUnitOfWork(session(), "JVR_UTILS.ADD_SEND_DATE_TO_PACKAGE", db::Params{{"P_PACKAGE_ID", packageId}});
}

void TdmWebOutDataModule::SetDeliveryFailed(const shell::Writing& /*writing*/, const std::string& packageId) const {
  db::CallInUnitOfWork(session(), "JVR_UTILS.SET_DELIVERY_FAILED", db::Params{{"P_PACKAGE_ID", packageId}});
}

void TdmWebOutDataModule::ReleaseStatusRequests(const shell::Writing& /*writing*/, const std::string& packageId) const {
  db::CallInUnitOfWork(session(), "JVR_UTILS.RELEASE_STATUS_REQUESTS", db::Params{{"P_PACKAGE_ID", packageId}});
}

package::RecordList TdmWebOutDataModule::ClaimConfirmations(const shell::Writing& writing, int emitentWebId,
                                                            log::LogCallback log) const {
  // CreateMapper may give null. With no mapper, or when GetListByEmitent returns an empty
  // optional, an empty list is returned.
  const std::unique_ptr<TWebOutMapper> mapper = CreateMapper(writing, kConfirmType, std::move(log));
  std::optional<package::RecordList> confirmations;
  if (mapper) confirmations = mapper->GetListByEmitent(emitentWebId);
  return confirmations ? std::move(*confirmations) : package::RecordList{};
}

void TdmWebOutDataModule::UpdConfirmSentStatus(const shell::Writing& /*writing*/, int emitentWebId) const {
  db::CallInUnitOfWork(session(), "JVR_UTILS.UPD_CONFIRM_SENT_STATUS",
                       db::Params{{"P_EMITENT_ID_WEB", std::int64_t{emitentWebId}}});
}

std::vector<std::string> TdmWebOutDataModule::SharingFolders() const {
  std::vector<std::string> folders;
  // distinct and the non-empty filter list each sharing folder once and skip emitents that have
  // none.
  session().QueryEach("select distinct sharing_folder from V_JVR_WEBOUT_EMITENT where sharing_folder <> ''", {},
                      [&](const db::Row& row) { folders.push_back(row["sharing_folder"].AsString()); });
  return folders;
}

std::vector<std::string> TdmWebOutDataModule::TakeUnfinishedPackages(const shell::Writing& /*writing*/) const {
  std::vector<std::string> ids;
  // The function is read inside a unit of work that is committed, so whatever it changes while
  // handing out the ids is kept.
  db::UnitOfWork work(session());
  session().QueryEach("select package_id from JVR_UTILS__TAKE_UNFINISHED_PACKAGES()", {},
                      [&](const db::Row& row) { ids.push_back(row["package_id"].AsString()); });
  work.Commit();
  return ids;
}

std::string TdmWebOutDataModule::WebDBVersion() const {
  const db::RowSet rows = session().Query("select t.DESCRIPTION, t.VERSION from V_JVR_VERSION_DB t");
  // With no rows the result is an empty string; otherwise only the first row's VERSION is read,
  // and DESCRIPTION goes unused.
  if (rows.Empty()) return {};
  return rows[0]["VERSION"].AsString();
}

void TdmWebOutDataModule::InSnapshot(const std::function<void()>& read) const {
  // RepeatableRead keeps every query inside `read` on one snapshot, so lists read one after
  // another agree. The commit comes only after `read` returns, so an exception skips it.
  db::UnitOfWork work(session(), db::Isolation::RepeatableRead);
  read();
  work.Commit();
}

std::unique_ptr<TWebOutMapper> TdmWebOutDataModule::CreateMapper(const shell::Writing& /*writing*/, int type,
                                                                 log::LogCallback log) const {
  // `writing` is not used; the mapper works on this module's session.
  return TMapperFactory::CreateMapper(type, session(), std::move(log));
}

}  // namespace jvr::webout
