/*
 * Reads and stores the per-emitent encryption settings of package exchange. ReadOwnEmitents turns
 * query rows into EmitentCryptRow values with display names from EmitentDisplayName.
 * StoreEmitentCrypt writes an imported key and the two flags through two calls. CryptSaveRefusal
 * decides whether a save must be refused.
 */
#include "admin/web/config/EmitentCrypt.h"

#include <fmt/format.h>

#include "admin/web/WebAdminTexts.h"
#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

std::string EmitentDisplayName(long long emitentNumber, std::optional<long long> filialNumber, std::string_view name) {
  // Example: emitent 7, filial 3 gives "[0007, 3] " followed by the decoded name; with no filial
  // the middle number is 0.
  return fmt::format("[{:04d}, {}] {}", emitentNumber, filialNumber.value_or(0), text::DecodeUnicodeEscapes(name));
}

std::vector<EmitentCryptRow> ReadOwnEmitents(db::Session& session) {
  // Keeps only emitents whose number and filial equal their owner's, with a missing filial on
  // either side compared as 0.
  const db::RowSet rows = session.Query(
      "select e.emitent_id_web, e.emitent_number, e.filial_number, e.emitent_name, p.use_import_crypt, "
      "p.use_export_crypt, p.export_key_data "
      "from v_jvr_emitent e join v_jvr_emitent_params p on p.emitent_id = e.emitent_id_web "
      "where e.emitent_number = e.emitent_num_owner "
      "and coalesce(e.filial_number, 0) = coalesce(e.filial_num_owner, 0) "
      "order by e.emitent_number, e.filial_number, e.emitent_name, e.emitent_id_web");
  std::vector<EmitentCryptRow> list;
  for (int i = 0; i < rows.RowCount(); ++i) {
    const auto row = rows[i];
    EmitentCryptRow item;
    item.emitentIdWeb = static_cast<int>(row["EMITENT_ID_WEB"].AsInt());
    const auto filial = row["FILIAL_NUMBER"];
    // A null filial is passed as no value, so it is shown as 0.
    item.name = EmitentDisplayName(row["EMITENT_NUMBER"].AsInt(),
                                   filial.IsNull() ? std::nullopt : std::optional<long long>(filial.AsInt()),
                                   row["EMITENT_NAME"].AsString());
    // A flag is on only when its column holds exactly 1.
    item.useImportCrypt = row["USE_IMPORT_CRYPT"].AsInt() == 1;
    item.useExportCrypt = row["USE_EXPORT_CRYPT"].AsInt() == 1;
    item.exportKeyData = row["EXPORT_KEY_DATA"].AsString();
    list.push_back(std::move(item));
  }
  return list;
}

void StoreEmitentCrypt(db::Session& session, int emitentIdWeb, bool useImportCrypt, bool useExportCrypt,
                       const std::optional<std::string>& importedKeyHex) {
  // Both calls run inside one unit of work that is committed only after the last call returns; a
  // throw leaves before Commit.
  db::UnitOfWork work(session);
  // The key is written before the flags and only when one was imported; otherwise the stored key
  // stays as it was.
  if (importedKeyHex) {
    (void)session.Call("JVR_UTILS.upd_emitent_export_key",
                       {{"P_EMITENT_ID", std::int64_t{emitentIdWeb}}, {"P_EXPORT_KEY_DATA", *importedKeyHex}});
  }
  (void)session.Call("JVR_UTILS.upd_emitent_param_crypt",
                     {{"P_EMITENT_ID", std::int64_t{emitentIdWeb}},
                      {"P_USE_IMPORT_CRYPT", std::int64_t{useImportCrypt ? 1 : 0}},
                      {"P_USE_EXPORT_CRYPT", std::int64_t{useExportCrypt ? 1 : 0}}});
  work.Commit();
}

std::optional<std::string> CryptSaveRefusal(bool useExportCrypt, bool keyImported) {
  // For example, export sealing on with no imported key is refused, while sealing off is never
  // refused, key or not.
  if (useExportCrypt && !keyImported) return vrstrKeyShoulBeImported;
  return std::nullopt;
}

}  // namespace jvr::webadmin
