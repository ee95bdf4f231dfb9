/*
 * Runs the login for a schema. ConnectToDB reads the active schema from the settings and hands it
 * to ExecConnect. ExecConnect shows a login dialog filled with the saved server and user and wires
 * it through HookAdminLogin to Connect. It reports success only when the dialog is accepted and
 * the session is then connected.
 */
#include "ComUnits/LangUtils.h"
#include "ComUnits/forms/ConnectDialog.h"
#include "admin/common/main/LoginChecks.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/YDAdminTexts.h"

namespace jvr::ydadmin {

bool TdmMain::ExecConnect(const std::string& scheme, QWidget* parent) {
  // The old session is closed before the dialog opens, so a cancelled dialog leaves the module
  // with no connection.
  DisconnectSession();
  comunits::LoginDialog dialog;
  dialog.Caption = comunits::FillText(vrstrConByScheme, {scheme});
  dialog.ServerList = comunits::PgServiceNames();
  dialog.Params.server = GetServerName();
  dialog.Params.user = GetUserName();
  dialog.Params.schema = scheme;
  admincommon::HookAdminLogin(dialog, ActiveScheme, vrstrCannotConnectByOwner,
                              [this](const db::ConnectParams& params) { Connect(params); });
  // The same static labels as PrepareLogin; they are set for every plain connect window shown
  // afterwards.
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
