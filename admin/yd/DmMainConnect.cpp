#include <fmt/format.h>

#include "ComUnits/forms/ConnectDialog.h"
#include "ComUnits/forms/MessageDlgLang.h"
#include "admin/yd/ConnectErrors.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/YDAdminTexts.h"
#include "platform/text/Utf8.h"

namespace jvr::ydadmin {

bool TdmMain::ExecConnect(const std::string& scheme, QWidget* parent) {
  DisconnectSession();
  TConnectDialog dialog;
  dialog.Caption = fmt::format(fmt::runtime(vrstrConByScheme), scheme);
  dialog.ServerList = PgServiceNames();
  dialog.Params.server = GetServerName();
  dialog.Params.user = GetUserName();
  dialog.Params.schema = scheme;
  dialog.BeforeConnect = [this](TConnectDialog& d) {
    d.Params.user = std::string(text::TrimBlanks(d.Params.user));
    if (!text::EqualsNoCase(d.Params.user, ActiveScheme)) return true;
    (void)MessageDlgLang(vrstrCannotConnectByOwner, mtWarning, kMbOK);
    return false;
  };
  dialog.OnConnect = [this](const db::ConnectParams& params, bool) {
    try {
      Connect(params);
    } catch (const TVersionMismatch& e) {
      // The login window shows database errors; the version refusal is one for the user.
      throw db::DbError(0, "", e.what(), false, false);
    }
  };
  TfmPlainConnect::UsernameText = rstrOraName;
  TfmPlainConnect::PasswordText = rstrOraPassword;
  TfmPlainConnect::ServerText = rstrOraServer;
  TfmPlainConnect::ConnectText = rstrOraConnect;
  TfmPlainConnect::CancelText = rstrOraCancel;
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
