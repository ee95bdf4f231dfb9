/*
 * Wires the login dialog's two hooks. BeforeConnect normalizes the user name and turns away the
 * schema's own name without asking the server. OnConnect runs the program's connect and turns its
 * two refusal exceptions into db::DbError, so the dialog's usual error display shows them.
 */
#include "admin/common/LoginChecks.h"

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/ConnectDialog.h"
#include "admin/common/ConnectErrors.h"
#include "platform/db/DbError.h"
#include "platform/text/Utf8.h"

namespace jvr::admincommon {

void HookAdminLogin(comunits::LoginDialog& dialog, const std::string& activeScheme, const std::string& ownerWarning,
                    std::function<void(const db::ConnectParams&)> connect) {
  dialog.BeforeConnect = [&activeScheme, &ownerWarning](comunits::LoginDialog& d) {
    // The trimmed name is written back into the dialog's own parameters, not into a copy.
    d.Params.user = std::string(text::TrimBlanks(d.Params.user));
    if (!IsSchemaOwnerName(d.Params.user, activeScheme)) return true;
    (void)comunits::MessageDlgLang(ownerWarning, comunits::mtWarning, comunits::kMbOK);
    // The warning is shown first; false then ends this try, while true lets it go on.
    return false;
  };
  dialog.OnConnect = [connect = std::move(connect)](const db::ConnectParams& params, bool) {
    try {
      connect(params);
    } catch (const VersionMismatch& e) {
      // The login window shows database errors; these refusals are ones for the user too.
      throw db::DbError(0, "", e.what(), false, false);
    } catch (const ConnectRefused& e) {
      // Number 0 and an empty SQLSTATE: no server error applies, and only the program's message
      // text is carried.
      throw db::DbError(0, "", e.what(), false, false);
    }
  };
}

}  // namespace jvr::admincommon
