#include "exchange/common/settings/ServiceProfile.h"

namespace jvr::settings {
namespace {

constexpr std::string_view kMissingAdmin =
    "Exchange settings are not specified. Please specify correct exchange settings in JVR Admin";
constexpr std::string_view kMissingYDAdmin =
    "Exchange settings are not specified. Please specify correct settings in JVR YD Admin";

using K = ParamKind;

SettingsProfile WebIn() {
  return {ServiceKind::WebIn,
          Side::Web,
          "CONNECTION_WEB",
          "LogInPath",
          "Error decrypting user name: ",
          "Error decrypting password: ",
          kMissingAdmin,
          "PC_SRV_NAME_WEB_IN",
          {
              {"IntervalWebInSrvc", true, K::Integer, true},
              {"FolderSharing", true, K::Folder},
              {"FolderWebImport", true, K::Folder},
              {"Pop3Enable", true, K::Flag},
              {"TimeOutIntervalWeb", true, K::Integer},
              {"TimeOutCountWeb", true, K::Integer},
              {"GenerateLogin", true, K::Flag},
              {"PasswordIsLogin", true, K::Integer},
              {"CardGrNumToLogin", true, K::Flag},
              {"GenerateLoginForFirm", true, K::Flag},
              {"CardGrNumToLoginFirm", true, K::Flag},
              {"CheckTrnExists", true, K::Flag},
              {"POP3Port", false, K::IntegerOrZero},
              {"POP3Server", false, K::Text},
              {"POP3Login", false, K::Scrambled},
              {"POP3Pass", false, K::Scrambled},
              {"CheckEmailThreadSeparate", true, K::Flag},
              {"PC_SRV_NAME_WEB_IN", true, K::Text},
              {"POP3Ssl", true, K::Flag},
          }};
}

SettingsProfile YDOut() {
  return {ServiceKind::YDOut,
          Side::YD,
          "CONNECTION_YD",
          "LogOutPath",
          "Error in decrypting user name: ",
          "Error in decrypting password: ",
          kMissingYDAdmin,
          "PC_SRV_NAME_YD_OUT",
          {
              {"SOURCE_DATA", true, K::Integer},
              {"CLIENT_TYPE_EXPORT", true, K::Integer},
              {"TYPE_PRICE_SCHEMES", true, K::Text},
              {"FolderSharing", true, K::Text},
              {"Interval", true, K::Integer},
              {"FolderExport", true, K::Folder},
              {"TypeChange", true, K::Integer},
              {"TimeOutCount", true, K::Integer},
              {"RepeatEveryTimeHMS", true, K::Integer},
              {"ScheduleType", true, K::Integer},
              {"IsAutoStart", true, K::Integer},
              {"TimeList", false, K::Text},
              {"SMTPUseAuthentication", true, K::Integer},
              {"SMTPPort", false, K::Integer, false, "TypeChange"},
              {"SMTPServer", false, K::Text},
              {"SMTPLogin", false, K::Scrambled},
              {"SMTPPass", false, K::Scrambled},
              {"SMTPSender", false, K::Text},
              {"SMTPGet", false, K::Text},
              {"SAVE_TO_BACKUP", false, K::Flag},
              {"EnableExportEncrypt", false, K::Flag},
              {"SMTPSsl", false, K::Flag},
              {"ExportPublicKey", false, K::Text},
              {"PC_SRV_NAME_YD_OUT", true, K::Text},
              {"ExportDQV", false, K::Flag},
          }};
}

SettingsProfile YDIn() {
  return {ServiceKind::YDIn,
          Side::YD,
          "CONNECTION_YD",
          "LogInPath",
          "Error in decrypting user name: ",
          "Error in decrypting password: ",
          kMissingAdmin,
          "PC_SRV_NAME_YD_IN",
          {
              {"CIntervalYDInSrvc", true, K::Integer, true},
              {"FolderSharingYDIn", true, K::Folder},
              {"CFolderYDImport", true, K::Folder},
              {"Pop3EnableYDIn", true, K::Flag},
              {"POP3Port", false, K::Integer, false, "Pop3EnableYDIn"},
              {"POP3Server", false, K::Text},
              {"POP3Login", false, K::Scrambled},
              {"POP3Pass", false, K::Scrambled},
              {"EnableImportEncrypt", false, K::Flag},
              {"POP3Ssl", false, K::Flag},
              {"PC_SRV_NAME_YD_IN", true, K::Text},
              {"ExportDQV", false, K::Flag},
          }};
}

SettingsProfile WebOut() {
  return {ServiceKind::WebOut,
          Side::Web,
          "CONNECTION_WEB",
          "LogOutPath",
          "Error in decrypting user name: ",
          "Error in decrypting password: ",
          kMissingAdmin,
          "PC_SRV_NAME_WEB_OUT",
          {
              {"IntervalWeb", true, K::Integer},
              {"FolderWebExport", false, K::Folder},
              {"SMTPUseAuthentication", true, K::Integer},
              {"SMTPPort", false, K::IntegerOrZero},
              {"SMTPServer", false, K::Text},
              {"SMTPLogin", false, K::Scrambled},
              {"SMTPPass", false, K::Scrambled},
              {"SMTPSender", false, K::Text},
              {"PC_SRV_NAME_WEB_OUT", true, K::Text},
              {"SAVE_TO_BACKUP", false, K::Flag},
              {"SMTPSsl", false, K::Flag},
          }};
}

}  // namespace

const SettingsProfile& ProfileOf(ServiceKind kind) {
  static const SettingsProfile webIn = WebIn();
  static const SettingsProfile ydOut = YDOut();
  static const SettingsProfile ydIn = YDIn();
  static const SettingsProfile webOut = WebOut();
  switch (kind) {
    case ServiceKind::WebIn:
      return webIn;
    case ServiceKind::YDOut:
      return ydOut;
    case ServiceKind::YDIn:
      return ydIn;
    case ServiceKind::WebOut:
      return webOut;
  }
  return webIn;
}

}  // namespace jvr::settings
