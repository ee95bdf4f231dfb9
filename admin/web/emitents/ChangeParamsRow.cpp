/*
 * Copies the data set's current row into an EmitentRow for the emitent dialogs. Texts are decoded
 * from their escaped form; optional fields stay empty when the column is absent or NULL, so a NULL
 * can be sent back as NULL. The remaining fields are read with FieldValue.
 */
#include "admin/web/emitents/ChangeParamsRow.h"

#include "ComUnits/data/DataSet.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

namespace {

// Texts decoded: the database layer escapes what is sent back, so a text read as stored would be
// escaped twice.
std::string Text(const data::DataSet& list, const char* field) {
  return text::DecodeUnicodeEscapes(list.RawText(list.CurrentRow(), list.FieldIndex(field)));
}

std::optional<std::string> OptionalText(const data::DataSet& list, const char* field) {
  const int index = list.FieldIndex(field);
  // A negative index means the list has no such column; it reads the same as NULL.
  if (index < 0 || list.IsNull(list.CurrentRow(), index)) return std::nullopt;
  return text::DecodeUnicodeEscapes(list.RawText(list.CurrentRow(), index));
}

std::optional<int> OptionalInt(const data::DataSet& list, const char* field) {
  const int index = list.FieldIndex(field);
  if (index < 0 || list.IsNull(list.CurrentRow(), index)) return std::nullopt;
  return list.Value(list.CurrentRow(), index).toInt();
}

}  // namespace

EmitentRow ReadEmitentRow(const data::DataSet& list) {
  EmitentRow row;
  row.emitentIdWeb = list.FieldValue("EMITENT_ID_WEB").toInt();
  row.name = Text(list, "EMITENT_NAME");
  EmitentChangeParams& c = row.change;
  // Any value but 1 is stored as 0, so typeChange is only ever 0 or 1.
  c.typeChange = list.FieldValue("TYPE_CHANGE").toInt() == 1 ? 1 : 0;
  c.sharingFolder = Text(list, "SHARING_FOLDER");
  c.email = Text(list, "E_MAIL");
  c.useHttp = OptionalInt(list, "USE_HTTP");
  c.httpServer = OptionalText(list, "HTTP_SERVER");
  c.httpPort = OptionalInt(list, "HTTP_PORT");
  c.useHttpProxy = OptionalInt(list, "USE_HTTP_PROXY");
  c.httpProxyServer = OptionalText(list, "HTTP_PROXY_SERVER");
  c.httpProxyPort = OptionalInt(list, "HTTP_PROXY_PORT");
  c.useHttpProxyAuth = OptionalInt(list, "USE_HTTP_PROXY_AUTH");
  c.httpProxyUser = OptionalText(list, "HTTP_PROXY_USER");
  // NULL for a login that does not read secrets: sent back NULL, the stored password stays.
  c.httpProxyPassword = OptionalText(list, "HTTP_PROXY_PSWD");
  // Billing counts as used only for a stored 1.
  row.useBilling = list.FieldValue("USE_BILLING").toInt() == 1;
  row.billingPrefix = Text(list, "BILLING_PREFIX");
  row.billingServiceName = Text(list, "BILLING_SERVICE_NAME");
  row.billingVat = Text(list, "BILLING_VAT");
  return row;
}

}  // namespace jvr::webadmin
