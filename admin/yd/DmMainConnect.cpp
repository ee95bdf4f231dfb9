#include "ComUnits/LangUtils.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/ConnectDialog.h"
#include "admin/common/ConnectErrors.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/YDAdminTexts.h"
#include "platform/text/Utf8.h"

namespace jvr::ydadmin {

bool TdmMain::ExecConnect(const std::string& scheme, QWidget* parent) {
  DisconnectSession();
  comunits::LoginDialog dialog;
  dialog.Caption = comunits::FillText(vrstrConByScheme, {scheme});
  dialog.ServerList = comunits::PgServiceNames();
  dialog.Params.server = GetServerName();
  dialog.Params.user = GetUserName();
  dialog.Params.schema = scheme;
  dialog.BeforeConnect = [this](comunits::LoginDialog& d) {
    d.Params.user = std::string(text::TrimBlanks(d.Params.user));
    if (!admincommon::IsSchemaOwnerName(d.Params.user, ActiveScheme)) return true;
    (void)comunits::MessageDlgLang(vrstrCannotConnectByOwner, comunits::mtWarning, comunits::kMbOK);
    return false;
  };
  dialog.OnConnect = [this](const db::ConnectParams& params, bool) {
    try {
      Connect(params);
    } catch (const admincommon::VersionMismatch& e) {
      // The login window shows database errors; these refusals are ones for the user too.
      throw db::DbError(0, "", e.what(), false, false);
    } catch (const admincommon::ConnectRefused& e) {
      throw db::DbError(0, "", e.what(), false, false);
    }
  };
  comunits::TfmPlainConnect::UsernameText = rstrOraName;
  comunits::TfmPlainConnect::PasswordText = rstrOraPassword;
  comunits::TfmPlainConnect::ServerText = rstrOraServer;
  comunits::TfmPlainConnect::ConnectText = rstrOraConnect;
  comunits::TfmPlainConnect::CancelText = rstrOraCancel;
  return dialog.Execute(parent) && Connected();
}

bool TdmMain::ConnectToDB(QWidget* parent) {
  try {
    ActiveScheme = GetActiveScheme();
    return ExecConnect(ActiveScheme, parent);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace jvr::ydadmin
