/*
 * Wraps the YD database calls of the export on one borrowed session. Registry writes go through
 * db::CallInUnitOfWork with named parameters. StopUnconfirmedRepeats and the repeated-package view
 * use the session directly, and InPackageSnapshot brackets a caller's reads in one read-only unit
 * of work. The shell::Writing arguments are taken but never read.
 */
#include "exchange/ydout/export/DataModule.h"

#include "exchange/ydout/export/Mapper.h"
#include "platform/db/UnitOfWork.h"

namespace jvr::ydout {

bool TdmYDOutDataModule::Connected() const noexcept { return session_.Connected(); }

void TdmYDOutDataModule::AddEntriesToPackage(const shell::Writing& /*writing*/, const std::string& packageId,
                                             const package::DateTime& created) const {
  // The creation time is passed through package::ToTimestamp, not as the package::DateTime itself.
  db::CallInUnitOfWork(session_, "JVR_EXPORT_OUT_PACK.ADD_ENTRIES_TO_PACKAGE",
                       db::Params{{"P_PACKAGE_ID", packageId}, {"P_DATETIME_CREATE", package::ToTimestamp(created)}});
}

void TdmYDOutDataModule::AddSendDateToPackage(const shell::Writing& /*writing*/, const std::string& packageId) const {
  db::CallInUnitOfWork(session_, "JVR_EXPORT_OUT_PACK.ADD_SEND_DATE_TO_PACKAGE",
                       db::Params{{"P_PACKAGE_ID", packageId}});
}

db::CallResult TdmYDOutDataModule::StopUnconfirmedRepeats(const shell::Writing& /*writing*/) const {
  return session_.Call("JVR_EXPORT_OUT_PACK.STOP_UNCONFIRMED_REPEATS");
}

std::vector<std::string> TdmYDOutDataModule::RepeatedPackageIds() const {
  std::vector<std::string> ids;
  // Rows keep the view's order and each gives its package_id as text, so an empty view gives an
  // empty list.
  const db::RowSet rows = session_.Query("select * from V_JVR_PACKAGE_LIST_REPEATED t");
  for (const db::Row row : rows) ids.push_back(row["package_id"].AsString());
  return ids;
}

void TdmYDOutDataModule::InPackageSnapshot(const std::string& packageId, const std::function<void()>& read) const {
  // The unit of work is opened before USE_PACKAGE, so that call and every read done by `read`
  // share one snapshot. Commit is reached only when `read` returns without throwing.
  db::UnitOfWork work(session_, db::Isolation::RepeatableReadReadOnly);
  session_.Call("JVR_EXPORT_OUT_PACK.USE_PACKAGE", db::Params{{"P_PACKAGE_ID", packageId}});
  read();
  work.Commit();
}

std::unique_ptr<TWebOutMapper> TdmYDOutDataModule::CreateMapper(const shell::Writing& /*writing*/, int type) const {
  return TMapperFactory::CreateMapper(type, session_);
}

}  // namespace jvr::ydout
