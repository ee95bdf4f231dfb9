#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admin/web/emitents/DownloadOrder.h"
#include "admin/web/emitents/UnloadOrder.h"

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// The exchange channel of one emitent as set_emitent_change_param takes it. A NULL stays NULL:
// the proxy password of a login that does not read secrets is NULL, and its NULL keeps the stored
// password.
struct EmitentChangeParams {
  int typeChange = 0;  // 0 shared folder, 1 e-mail
  std::string sharingFolder;
  std::string email;
  std::optional<int> useHttp, httpPort, useHttpProxy, httpProxyPort, useHttpProxyAuth;
  std::optional<std::string> httpServer, httpProxyServer, httpProxyUser, httpProxyPassword;
  bool operator==(const EmitentChangeParams&) const = default;
};

// The billing settings of one emitent. Texts here and above are as typed: the database layer writes
// them with their "\u" escapes.
struct BillingParams {
  bool useBilling = false;
  std::string prefix;
  std::string serviceName;
  std::optional<double> vat;  // none: no VAT is set
};

// Every call below runs in a unit of work of its own: committed when it succeeds, rolled back and
// thrown again when it fails (the caller shows the error and reads its list again).
void ChangeEmitUnload(db::Session& session, int emitentIdWeb, int unload);
void SetPosVisible(db::Session& session, int emitentIdWeb, int value);
void SetEmitentHideDiscont(db::Session& session, int emitentIdWeb, int shownValue);
void SetEmitentChangeParam(db::Session& session, int emitentIdWeb, const EmitentChangeParams& params);
void SetBillingParam(db::Session& session, int emitentIdWeb, const BillingParams& params);

// The visibility of new points of several emitents (web id, value): all or nothing.
struct PosVisibleWrite {
  int emitentIdWeb = 0;
  int value = 0;
};
void SetPosVisibleAll(db::Session& session, const std::vector<PosVisibleWrite>& writes);

// The unload and download order: all or nothing.
void ApplyUnloadOrder(db::Session& session, const std::vector<UnloadWrite>& writes);
void ApplyDownloadOrder(db::Session& session, const std::vector<DownloadWrite>& writes);

// The owner emitents of the session in their unload order (stored order, emitent and filial
// number), and with their download order (by emitent and filial number); names decoded.
[[nodiscard]] std::vector<UnloadEmitent> ReadUnloadOrder(db::Session& session);
[[nodiscard]] std::vector<DownloadEmitent> ReadDownloadOrder(db::Session& session);

}  // namespace jvr::webadmin
