#include "ComUnits/LangUtils.h"
#include "ComUnits/forms/ConnectDialog.h"
#include "admin/common/config/IniSecret.h"
#include "admin/common/main/LoginChecks.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/login/LoginWindows.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/db/Session.h"
#include "platform/text/Cp1251.h"
#include "platform/text/IniFile.h"

namespace jvr::webadmin {

namespace {

constexpr std::string_view kConnection = "CONNECTION";
constexpr std::string_view kPasswordKey = "password";

std::string PassPhrase() { return crypto::TEnDeCrypt().PassPhrase(); }

}  // namespace

std::string SchemeCaption(const std::string& scheme) { return comunits::FillText(vrstrConByScheme, {scheme}); }

std::string SecretRefusal(std::string_view secret) {
  const std::string lacking = text::CharsOutsideCp1251(secret);
  return lacking.empty() ? std::string() : vrstrNotAlowedSymbols + ": " + lacking;
}

bool TdmMain::HasSavedPassword() const { return !iniFile_->ReadString(kConnection, kPasswordKey, "").empty(); }

// The saved password is kept as an ini secret: encrypted under the pass phrase, never in clear.
void TdmMain::SetSavedPassword(const std::string& password) {
  admincommon::WriteIniSecret(*iniFile_, kConnection, kPasswordKey, password, PassPhrase());
}

std::string TdmMain::GetSavedPassword() {
  return admincommon::ReadIniSecret(*iniFile_, kConnection, kPasswordKey, PassPhrase());
}

ManagerCheck TdmMain::AuthenticateManager(int managerId, const std::string& password) {
  const auto answer = Session()
                          .Call("JVR_UTILS.AUTHENTICATION_MANAGER",
                                {{"P_MANAGER_ID", std::int64_t{managerId}}, {"P_PASSWORD", password}})
                          .Result()
                          .AsInt(1);
  if (answer == 0) {
    SetCurrentManagerId(managerId);
    SetLastManagerId(managerId);
    return ManagerCheck::Accepted;
  }
  return answer == 2 ? ManagerCheck::Locked : ManagerCheck::Wrong;
}

bool TdmMain::ExecConnect(const std::string& scheme, QWidget* parent) {
  DisconnectSession();
  comunits::LoginDialog dialog;
  dialog.Caption = SchemeCaption(scheme);
  dialog.DialogClass = LoginWindowClass();
  dialog.ServerList = comunits::PgServiceNames();
  dialog.Params.server = GetServerName();
  dialog.Params.user = GetUserName();
  dialog.Params.schema = scheme;
  admincommon::HookAdminLogin(dialog, ActiveScheme, vrstrCannotConnectByOwner,
                              [this](const db::ConnectParams& params) { Connect(params); });
  RegisterWebLoginWindows();
  LoginDataModuleScope scope(*this);
  const bool accepted = dialog.Execute(parent);
  if (!accepted) DisconnectSession();
  return accepted && Connected();
}

bool TdmMain::ConnectToDB(QWidget* parent) {
  try {
    ActiveScheme = GetActiveScheme();
    return ExecConnect(ActiveScheme, parent);
  } catch (const std::exception&) {
    DisconnectSession();
    return false;
  }
}

}  // namespace jvr::webadmin
