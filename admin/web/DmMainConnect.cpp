/*
 * Keeps the regional login's database password in the ini file, checks a regional administrator's
 * password in the database and picks the login window for TdmMain. The saved password goes through
 * the shared ini-secret helpers, with the pass phrase taken from TEnDeCrypt on each call. A
 * successful manager check updates both the manager id in memory and the saved last manager id.
 */
#include "ComUnits/forms/ConnectDialog.h"
#include "admin/common/config/IniSecret.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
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

std::string SecretRefusal(std::string_view secret) {
  // Collects the characters of secret that code page 1251 lacks; when there are none the answer is
  // empty, otherwise they follow the not-allowed-symbols message.
  const std::string lacking = text::CharsOutsideCp1251(secret);
  return lacking.empty() ? std::string() : vrstrNotAlowedSymbols + ": " + lacking;
}

// Only checks that the stored text is not empty; it neither decrypts nor validates it.
bool TdmMain::HasSavedPassword() const { return !Ini().ReadString(kConnection, kPasswordKey, "").empty(); }

// The saved password is kept as an ini secret: encrypted under the pass phrase, never in clear.
void TdmMain::SetSavedPassword(const std::string& password) {
  admincommon::WriteIniSecret(Ini(), kConnection, kPasswordKey, password, PassPhrase());
}

std::string TdmMain::GetSavedPassword() {
  return admincommon::ReadIniSecret(Ini(), kConnection, kPasswordKey, PassPhrase());
}

ManagerCheck TdmMain::AuthenticateManager(int managerId, const std::string& password) {
  const auto answer = Session()
                          .Call("JVR_UTILS.AUTHENTICATION_MANAGER",
                                {{"P_MANAGER_ID", std::int64_t{managerId}}, {"P_PASSWORD", password}})
                          .Result()
                          .AsInt(1);
  // Only 0 accepts and only 2 means locked; every other answer is taken as Wrong.
  if (answer == 0) {
    SetCurrentManagerId(managerId);
    SetLastManagerId(managerId);
    return ManagerCheck::Accepted;
  }
  return answer == 2 ? ManagerCheck::Locked : ManagerCheck::Wrong;
}

void TdmMain::PrepareLogin(comunits::LoginDialog& dialog) { dialog.DialogClass = LoginWindowClass(); }

}  // namespace jvr::webadmin
