/*
 * Builds the reading profile of each of the four exchange services: its database side, connection
 * section, log folder key, error texts, computer-name parameter and the ordered parameters it
 * reads. Every row comes from the consteval Read, so an unknown name or a rule that does not suit
 * the stored kind stops the build. Reads splices the shared SMTP-server and POP3-mailbox runs
 * between each service's own rows in the order given. ProfileOf builds all four on its first call
 * and then hands out references to them.
 */
#include "exchange/common/settings/ServiceProfile.h"

#include <initializer_list>
#include <span>

namespace jvr::settings {
namespace {

// Used by WebIn, YDIn and WebOut; only YDOut uses kMissingYDAdmin.
constexpr std::string_view kMissingAdmin =
    "Exchange settings are not specified. Please specify correct exchange settings in JVR Admin";
constexpr std::string_view kMissingYDAdmin =
    "Exchange settings are not specified. Please specify correct settings in JVR YD Admin";

using K = ParamKind;

// Below, the services' reading tables: which service reads which exchange parameter, in what order,
// whether it must be set and how strictly its text is read.

// A row of a service's table: the parameter `key` read by `rule`, which must suit how the parameter
// is stored (a rule that does not suit it does not compile).
consteval ParamSpec Read(Key key, bool required, ParamKind rule, bool positive = false,
                         std::optional<Key> strictWhen = std::nullopt) {
  // A throw in a consteval function makes the call not a constant expression, so the build fails.
  // For example, Read("SMTPLogin", false, K::Text) fails because SMTPLogin is stored as Scrambled
  // and Text suits only Text.
  if (!Suits(rule, key.row().kind)) throw "the rule does not suit how the parameter is stored";
  return {key, required, rule, positive, strictWhen};
}

// A table made of parts, in their order.
std::vector<ParamSpec> Reads(std::initializer_list<std::span<const ParamSpec>> parts) {
  std::vector<ParamSpec> rows;
  // Parts are appended in list order. WebIn, for example, gets its 13 rows before the mailbox,
  // then the 3 mailbox rows, then 3 more, 19 in all.
  for (const auto part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

// The mail server's parameters after its port, as both exporters read them.
constexpr ParamSpec kSmtpServerReads[] = {
    Read("SMTPServer", false, K::Text),
    Read("SMTPLogin", false, K::Scrambled),
    Read("SMTPPass", false, K::Scrambled),
    Read("SMTPSender", false, K::Text),
};
// The mailbox's parameters after its port, as both importers read them.
constexpr ParamSpec kPop3MailboxReads[] = {
    Read("POP3Server", false, K::Text),
    Read("POP3Login", false, K::Scrambled),
    Read("POP3Pass", false, K::Scrambled),
};

// POP3Port is read as IntegerOrZero here, so a malformed port reads as 0 instead of stopping the
// service. It comes before the mailbox rows, so the port is read before the server.
constexpr ParamSpec kWebInBeforeMailbox[] = {
    Read("IntervalWebInSrvc", true, K::Integer, true),
    Read("FolderSharing", true, K::Folder),
    Read("FolderWebImport", true, K::Folder),
    Read("Pop3Enable", true, K::Flag),
    Read("TimeOutIntervalWeb", true, K::Integer),
    Read("TimeOutCountWeb", true, K::Integer),
    Read("GenerateLogin", true, K::Flag),
    Read("PasswordIsLogin", true, K::Integer),
    Read("CardGrNumToLogin", true, K::Flag),
    Read("GenerateLoginForFirm", true, K::Flag),
    Read("CardGrNumToLoginFirm", true, K::Flag),
    Read("CheckTrnExists", true, K::Flag),
    Read("POP3Port", false, K::IntegerOrZero),
};
constexpr ParamSpec kWebInAfterMailbox[] = {
    Read("CheckEmailThreadSeparate", true, K::Flag),
    Read("PC_SRV_NAME_WEB_IN", true, K::Text),
    Read("POP3Ssl", true, K::Flag),
};

SettingsProfile WebIn() {
  return {ServiceKind::WebIn,
          Side::Web,
          "CONNECTION_WEB",
          "LogInPath",
          "Error decrypting user name: ",
          "Error decrypting password: ",
          kMissingAdmin,
          "PC_SRV_NAME_WEB_IN",
          Reads({kWebInBeforeMailbox, kPop3MailboxReads, kWebInAfterMailbox})};
}

// FolderSharing is read as Text here, so unlike WebIn no "/" is added and no folder is made.
// IsAutoStart, stored as a flag, is read as a whole number, which Suits allows. SMTPPort is strict
// only while TypeChange is 1.
constexpr ParamSpec kYDOutBeforeServer[] = {
    Read("SOURCE_DATA", true, K::Integer),
    Read("CLIENT_TYPE_EXPORT", true, K::Integer),
    Read("TYPE_PRICE_SCHEMES", true, K::Text),
    Read("FolderSharing", true, K::Text),
    Read("Interval", true, K::Integer),
    Read("FolderExport", true, K::Folder),
    Read("TypeChange", true, K::Integer),
    Read("TimeOutCount", true, K::Integer),
    Read("RepeatEveryTimeHMS", true, K::Integer),
    Read("ScheduleType", true, K::Integer),
    Read("IsAutoStart", true, K::Integer),
    Read("TimeList", false, K::Text),
    Read("SMTPUseAuthentication", true, K::Integer),
    Read("SMTPPort", false, K::Integer, false, Key("TypeChange")),
};
constexpr ParamSpec kYDOutAfterServer[] = {
    Read("SMTPGet", false, K::Text),
    Read("SAVE_TO_BACKUP", false, K::Flag),
    Read("EnableExportEncrypt", false, K::Flag),
    Read("SMTPSsl", false, K::Flag),
    Read("ExportPublicKey", false, K::Text),
    Read("PC_SRV_NAME_YD_OUT", true, K::Text),
    Read("ExportDQV", false, K::Flag),
};

SettingsProfile YDOut() {
  return {ServiceKind::YDOut,
          Side::YD,
          "CONNECTION_YD",
          "LogOutPath",
          "Error in decrypting user name: ",
          "Error in decrypting password: ",
          kMissingYDAdmin,
          "PC_SRV_NAME_YD_OUT",
          Reads({kYDOutBeforeServer, kSmtpServerReads, kYDOutAfterServer})};
}

// A CIntervalYDInSrvc of 0 is rejected by the positive check. With Pop3EnableYDIn "0", a POP3Port
// of "abc" reads as 0; with it "1", the same text fails.
constexpr ParamSpec kYDInBeforeMailbox[] = {
    Read("CIntervalYDInSrvc", true, K::Integer, true),
    Read("FolderSharingYDIn", true, K::Folder),
    Read("CFolderYDImport", true, K::Folder),
    Read("Pop3EnableYDIn", true, K::Flag),
    Read("POP3Port", false, K::Integer, false, Key("Pop3EnableYDIn")),
};
constexpr ParamSpec kYDInAfterMailbox[] = {
    Read("EnableImportEncrypt", false, K::Flag),
    Read("POP3Ssl", false, K::Flag),
    Read("PC_SRV_NAME_YD_IN", true, K::Text),
    Read("ExportDQV", false, K::Flag),
};

SettingsProfile YDIn() {
  return {ServiceKind::YDIn,
          Side::YD,
          "CONNECTION_YD",
          "LogInPath",
          "Error in decrypting user name: ",
          "Error in decrypting password: ",
          kMissingAdmin,
          "PC_SRV_NAME_YD_IN",
          Reads({kYDInBeforeMailbox, kPop3MailboxReads, kYDInAfterMailbox})};
}

// FolderWebExport is optional here, and SMTPPort is always read as IntegerOrZero, so a bad port
// never stops this service.
constexpr ParamSpec kWebOutBeforeServer[] = {
    Read("IntervalWeb", true, K::Integer),
    Read("FolderWebExport", false, K::Folder),
    Read("SMTPUseAuthentication", true, K::Integer),
    Read("SMTPPort", false, K::IntegerOrZero),
};
constexpr ParamSpec kWebOutAfterServer[] = {
    Read("PC_SRV_NAME_WEB_OUT", true, K::Text),
    Read("SAVE_TO_BACKUP", false, K::Flag),
    Read("SMTPSsl", false, K::Flag),
};

SettingsProfile WebOut() {
  return {ServiceKind::WebOut,
          Side::Web,
          "CONNECTION_WEB",
          "LogOutPath",
          "Error in decrypting user name: ",
          "Error in decrypting password: ",
          kMissingAdmin,
          "PC_SRV_NAME_WEB_OUT",
          Reads({kWebOutBeforeServer, kSmtpServerReads, kWebOutAfterServer})};
}

}  // namespace

// All four profiles are built on the first call, whatever kind is asked for, with thread-safe
// static initialisation. The references stay valid for the program's life.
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
  // Reached only by a value outside the four enumerators, such as an integer cast to ServiceKind;
  // it falls back to the WebIn profile.
  return webIn;
}

}  // namespace jvr::settings
