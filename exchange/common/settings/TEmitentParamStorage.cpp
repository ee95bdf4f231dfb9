/*
 * Loads one emitent's exchange settings by emitent and filial number, taking only an emitent row
 * that is its own owner for both numbers. The first matching parameter row is copied into the
 * fields. The constructor does all the work, and the object is only read afterwards.
 */
#include "exchange/common/settings/TEmitentParamStorage.h"

#include "exchange/common/settings/TdmConnection.h"

namespace jvr::settings {
namespace {

constexpr std::string_view kEmitentQuery =
    "select p.* from v_jvr_emitent_params p join v_jvr_emitent e on p.emitent_id = e.emitent_id_web "
    "where e.emitent_number = :P_EMITENT and e.filial_number = :P_FILIAL "
    "and e.emitent_number = e.emitent_num_owner and e.filial_number = e.filial_num_owner "
    "order by p.emitent_id";

}  // namespace

TEmitentParamStorage::TEmitentParamStorage(int emitent, TdmConnection& connection, int filial) {
  const db::RowSet rows = connection.session().Query(
      kEmitentQuery, db::Params{{"P_EMITENT", std::int64_t{emitent}}, {"P_FILIAL", std::int64_t{filial}}});
  if (rows.Empty()) return;
  // With several matching rows, the one with the lowest emitent_id wins, because of the query's
  // ORDER BY.
  const db::Row row = rows[0];
  useImportCrypt_ = row["USE_IMPORT_CRYPT"].AsInt() == 1;
  useExportCrypt_ = row["USE_EXPORT_CRYPT"].AsInt() == 1;
  exportKeyData_ = row["EXPORT_KEY_DATA"].AsString();
  emitentId_ = static_cast<int>(row["EMITENT_ID"].AsInt());
}

}  // namespace jvr::settings
