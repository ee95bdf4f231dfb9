/*
 * Wraps each emitent setting in a call of a JVR_UTILS database routine through the session, and
 * reads the two order lists from v_jvr_emitent_order. Single writes go through CallInUnitOfWork.
 * The point visibility and order writes run their calls inside InUnitOfWork, so a batch is stored
 * whole or not at all. Empty optionals become database NULL, and names read back have their
 * escapes decoded.
 */
#include "admin/web/emitents/EmitentsCalls.h"

#include "platform/db/Session.h"
#include "platform/db/UnitOfWork.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

namespace {

// An empty optional becomes db::Null, so the routine gets NULL; a set int is widened to 64 bits,
// e.g. 8080 goes as std::int64_t 8080.
db::Value Optional(const std::optional<int>& value) {
  return value ? db::Value(std::int64_t{*value}) : db::Value(db::Null{});
}

db::Value Optional(const std::optional<std::string>& value) {
  return value ? db::Value(*value) : db::Value(db::Null{});
}

db::Value Optional(const std::optional<double>& value) { return value ? db::Value(*value) : db::Value(db::Null{}); }

// Makes the bare call with no unit of work of its own, so SetPosVisible can wrap one call and
// SetPosVisibleAll many calls in a single unit.
void CallPosVisible(db::Session& session, int emitentIdWeb, int value) {
  (void)session.Call("JVR_UTILS.SET_POS_VISIBLE",
                     {{"P_EMITENT_ID", std::int64_t{emitentIdWeb}}, {"P_VALUE", std::int64_t{value}}});
}

}  // namespace

void ChangeEmitUnload(db::Session& session, int emitentIdWeb, int unload) {
  db::CallInUnitOfWork(session, "JVR_UTILS.change_emit_unload",
                       {{"P_EMITENT_ID", std::int64_t{emitentIdWeb}}, {"P_UNLOAD", std::int64_t{unload}}});
}

void SetPosVisible(db::Session& session, int emitentIdWeb, int value) {
  db::InUnitOfWork(session, [&] { CallPosVisible(session, emitentIdWeb, value); });
}

void SetEmitentHideDiscont(db::Session& session, int emitentIdWeb, int shownValue) {
  db::CallInUnitOfWork(session, "JVR_UTILS.SET_EMITENT_HIDE_DISCONT",
                       {{"P_EMITENT_ID", std::int64_t{emitentIdWeb}}, {"P_HIDE_DISCONT", std::int64_t{shownValue}}});
}

// Sends the whole channel in one call, changed fields or not; each unset HTTP field goes as NULL.
void SetEmitentChangeParam(db::Session& session, int emitentIdWeb, const EmitentChangeParams& p) {
  db::CallInUnitOfWork(session, "JVR_UTILS.set_emitent_change_param",
                       {{"P_EMITENT_ID", std::int64_t{emitentIdWeb}},
                        {"P_EMIT_TYPE_CHANGE", std::int64_t{p.typeChange}},
                        {"P_SHARING_FOLDER", p.sharingFolder},
                        {"P_EMIT_EMAIL", p.email},
                        {"P_USE_HTTP", Optional(p.useHttp)},
                        {"P_HTTP_SERVER", Optional(p.httpServer)},
                        {"P_HTTP_PORT", Optional(p.httpPort)},
                        {"P_USE_HTTP_PROXY", Optional(p.useHttpProxy)},
                        {"P_HTTP_PROXY_SERVER", Optional(p.httpProxyServer)},
                        {"P_HTTP_PROXY_PORT", Optional(p.httpProxyPort)},
                        {"P_USE_HTTP_PROXY_AUTH", Optional(p.useHttpProxyAuth)},
                        {"P_HTTP_PROXY_USER", Optional(p.httpProxyUser)},
                        {"P_HTTP_PROXY_PSWD", Optional(p.httpProxyPassword)}});
}

// The flag goes as 1 or 0 and no VAT as NULL; the emitent key is named P_EMITENT_WEB_ID here,
// unlike in the other routines.
void SetBillingParam(db::Session& session, int emitentIdWeb, const BillingParams& p) {
  db::CallInUnitOfWork(session, "JVR_UTILS.set_billing_param",
                       {{"P_EMITENT_WEB_ID", std::int64_t{emitentIdWeb}},
                        {"P_USE_BILLING", std::int64_t{p.useBilling ? 1 : 0}},
                        {"P_PREFIX", p.prefix},
                        {"P_SERVICE_NAME", p.serviceName},
                        {"P_VAT", Optional(p.vat)}});
}

// An empty list still opens and closes a unit of work with no call in it; if the third call fails,
// the first two are not committed either.
void SetPosVisibleAll(db::Session& session, const std::vector<PosVisibleWrite>& writes) {
  db::InUnitOfWork(session, [&] {
    for (const PosVisibleWrite& w : writes) CallPosVisible(session, w.emitentIdWeb, w.value);
  });
}

// The loop keeps the vector's order, so a duplicate emitent and filial pair is written twice and
// the later position is the one left.
void ApplyUnloadOrder(db::Session& session, const std::vector<UnloadWrite>& writes) {
  db::InUnitOfWork(session, [&] {
    for (const UnloadWrite& w : writes) {
      (void)session.Call("JVR_UTILS.set_order_update", {{"P_EMITENT_NUMBER", std::int64_t{w.emitentNumber}},
                                                        {"P_FILIAL_NUMBER", std::int64_t{w.filialNumber}},
                                                        {"P_ORDER_UNLOAD", std::int64_t{w.position}}});
    }
  });
}

void ApplyDownloadOrder(db::Session& session, const std::vector<DownloadWrite>& writes) {
  db::InUnitOfWork(session, [&] {
    for (const DownloadWrite& w : writes) {
      (void)session.Call("JVR_UTILS.set_order_download", {{"P_EMITENT_NUMBER", std::int64_t{w.emitentNumber}},
                                                          {"P_FILIAL_NUMBER", std::int64_t{w.filialNumber}},
                                                          {"P_ORDER_DOWNLOAD", std::int64_t{w.order}}});
    }
  });
}

// Rows come sorted by stored order, then by emitent and filial number, so emitents sharing an
// order keep a fixed sequence.
std::vector<UnloadEmitent> ReadUnloadOrder(db::Session& session) {
  const db::RowSet rows = session.Query(
      "SELECT emitent_number, filial_number, emitent_name, emitent_id_web, order_unload FROM v_jvr_emitent_order "
      "ORDER BY order_unload, emitent_number, filial_number");
  std::vector<UnloadEmitent> list;
  for (int i = 0; i < rows.RowCount(); ++i) {
    const auto row = rows[i];
    UnloadEmitent e;
    e.emitentNumber = static_cast<int>(row["EMITENT_NUMBER"].AsInt());
    e.filialNumber = static_cast<int>(row["FILIAL_NUMBER"].AsInt());
    // Names pass through DecodeUnicodeEscapes so the list shows the typed characters, not their
    // stored escapes.
    e.name = text::DecodeUnicodeEscapes(row["EMITENT_NAME"].AsString());
    e.emitentIdWeb = static_cast<int>(row["EMITENT_ID_WEB"].AsInt());
    // A NULL order leaves storedOrder as UnloadEmitent sets it, untouched.
    if (!row["ORDER_UNLOAD"].IsNull()) e.storedOrder = static_cast<int>(row["ORDER_UNLOAD"].AsInt());
    list.push_back(std::move(e));
  }
  return list;
}

// Unlike the unload list, the query turns a missing download order into 0 and sorts by emitent and
// filial only, so storedOrder is always assigned.
std::vector<DownloadEmitent> ReadDownloadOrder(db::Session& session) {
  const db::RowSet rows = session.Query(
      "SELECT emitent_number, filial_number, emitent_name, emitent_id_web, coalesce(order_download, 0) AS "
      "order_download FROM v_jvr_emitent_order ORDER BY emitent_number, filial_number");
  std::vector<DownloadEmitent> list;
  for (int i = 0; i < rows.RowCount(); ++i) {
    const auto row = rows[i];
    DownloadEmitent e;
    e.emitentNumber = static_cast<int>(row["EMITENT_NUMBER"].AsInt());
    e.filialNumber = static_cast<int>(row["FILIAL_NUMBER"].AsInt());
    e.name = text::DecodeUnicodeEscapes(row["EMITENT_NAME"].AsString());
    e.emitentIdWeb = static_cast<int>(row["EMITENT_ID_WEB"].AsInt());
    e.storedOrder = static_cast<int>(row["ORDER_DOWNLOAD"].AsInt());
    list.push_back(std::move(e));
  }
  return list;
}

}  // namespace jvr::webadmin
