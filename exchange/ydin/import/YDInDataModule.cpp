/*
 * Static wrappers over the YD database's package calls: reading the own issuer from a view,
 * registering a package, asking whether a delivery was imported already, and marking a package
 * imported. The first three run on a plain session. SetStatusImported goes through the DbTarget,
 * so it lands inside the import's unit of work.
 */
#include "exchange/ydin/import/YDInDataModule.h"

#include "exchange/common/package/DbTarget.h"
#include "platform/db/Session.h"

namespace jvr::ydin {

SelfEmitent TdmYDInDataModule::GetSelfEmitent(db::Session& session) {
  // Only the first row is read, and its integers are narrowed to int.
  const db::RowSet rows = session.Query("select * from v_jvr_emitent_params t");
  return SelfEmitent{static_cast<int>(rows.First("id_emitent").AsInt()),
                     static_cast<int>(rows.First("id_filial").AsInt())};
}

void TdmYDInDataModule::AddNewPackage(db::Session& session, const std::string& packageId, package::DateTime created,
                                      const std::string& delivery) {
  (void)session.Call(
      "JVR_EXPORT_OUT_PACK.add_new_package",
      db::Params{
          {"P_PACKAGE_ID", packageId}, {"P_DATETIME_CREATE", package::ToTimestamp(created)}, {"P_DELIVERY", delivery}});
}

bool TdmYDInDataModule::PackageImported(db::Session& session, const std::string& packageId,
                                        const std::string& delivery) {
  // The procedure's result counts as imported only when it is 1; any other value means not
  // imported.
  return session
             .Call("JVR_EXPORT_OUT_PACK.package_imported",
                   db::Params{{"P_PACKAGE_ID", packageId}, {"P_DELIVERY", delivery}})
             .Result()
             .AsInt() == 1;
}

void TdmYDInDataModule::SetStatusImported(package::DbTarget& db, const std::string& packageId) {
  db.Call("JVR_EXPORT_OUT_PACK.set_status_imported", db::Params{{"P_PACKAGE_ID", packageId}});
}

}  // namespace jvr::ydin
