#include "ComUnits/LangUtils.h"
#include "ComUnits/forms/ConnectDialog.h"
#include "admin/common/main/LoginChecks.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/login/LoginWindows.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "platform/db/Session.h"
#include "platform/text/Cp1251.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::webadmin {

namespace {

constexpr std::string_view kConnection = "CONNECTION";
constexpr std::string_view kPasswordKey = "password";

std::string PassPhrase() { return crypto::TEnDeCrypt().PassPhrase(); }

bool IsUpperHex(std::string_view value) {
  if (value.empty() || value.size() % 2 != 0) return false;
  for (const char c : value) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

std::string SchemeCaption(const std::string& scheme) { return comunits::FillText(vrstrConByScheme, {scheme}); }

bool TdmMain::HasSavedPassword() const { return !iniFile_->ReadString(kConnection, kPasswordKey, "").empty(); }

void TdmMain::SetSavedPassword(const std::string& password) {
  std::string stored;
  std::string error;
  if (!crypto::EncryptConfigString(text::Utf8ToCp1251(password), PassPhrase(), false, stored, error, true) ||
      !error.empty()) {
    throw std::runtime_error("The password cannot be encrypted: " + error);
  }
  iniFile_->WriteString(kConnection, kPasswordKey, stored);
}

std::string TdmMain::GetSavedPassword() {
  const std::string stored = iniFile_->ReadString(kConnection, kPasswordKey, "");
  if (stored.empty()) return {};
  if (IsUpperHex(stored)) {
    // A damaged or foreign value gives what its decryption gives (the login with it then fails);
    // it is left as it stands.
    std::string plain;
    std::string error;
    (void)crypto::DecryptConfigString(stored, PassPhrase(), false, plain, error, true);
    return error.empty() ? text::Cp1251ToUtf8(plain) : std::string();
  }
  // A password written in clear (by hand or by an older program) is used once as it stands and
  // kept from now on only in its encrypted form.
  SetSavedPassword(stored);
  return stored;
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
