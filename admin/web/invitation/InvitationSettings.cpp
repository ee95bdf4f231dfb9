/*
 * Reads the invitation window's settings from the INI file's [Mail] and [Content] sections and
 * writes them back. The auth password goes through the IniSecret helpers under the pass phrase.
 * SaveOnExit is written on its own, apart from the other settings.
 */
#include "admin/web/invitation/InvitationSettings.h"

#include <algorithm>
#include <cctype>

#include "admin/common/config/IniSecret.h"
#include "platform/text/IniFile.h"

namespace jvr::webadmin {
namespace {

constexpr std::string_view kMail = "Mail";
constexpr std::string_view kContent = "Content";

std::string Upper(std::string text) {
  // The cast to unsigned char keeps a negative char out of toupper.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

}  // namespace

const std::string rstrMailSubject = "Приглашение - JVR";

InvitationSettings LoadInvitationSettings(text::IniFile& ini, std::string_view passPhrase) {
  InvitationSettings s;
  s.saveOnExit = Upper(ini.ReadString(kMail, "SaveOnExit", "0")) == "1";
  // The upper-casing makes the comparison ignore case: "yes" counts as YES. Tls, below, is
  // compared as written.
  s.authRequired = Upper(ini.ReadString(kMail, "AuthRequired", "NO")) == "YES";
  s.tls = ini.ReadString(kMail, "Tls", "0") == "1";
  s.authUser = ini.ReadString(kMail, "AuthUser");
  s.authPassword = admincommon::ReadIniSecret(ini, kMail, "AuthPassword", passPhrase);
  s.mailSender = ini.ReadString(kMail, "MailSender");
  s.smtpHost = ini.ReadString(kMail, "SMTPHost");
  // The port is kept as text, "25" when the key is missing.
  s.smtpPort = ini.ReadString(kMail, "SMTPPort", "25");
  // A missing Subject key gives rstrMailSubject.
  s.subject = ini.ReadString(kContent, "Subject", rstrMailSubject);
  return s;
}

void SaveInvitationSaveOnExit(text::IniFile& ini, bool saveOnExit) {
  ini.WriteString(kMail, "SaveOnExit", saveOnExit ? "1" : "0");
}

// SaveOnExit is not written here; SaveInvitationSaveOnExit writes it.
void SaveInvitationSettings(text::IniFile& ini, const InvitationSettings& s, std::string_view passPhrase) {
  ini.WriteString(kMail, "AuthRequired", s.authRequired ? "YES" : "NO");
  ini.WriteString(kMail, "Tls", s.tls ? "1" : "0");
  ini.WriteString(kMail, "AuthUser", s.authUser);
  admincommon::WriteIniSecret(ini, kMail, "AuthPassword", s.authPassword, passPhrase);
  ini.WriteString(kMail, "MailSender", s.mailSender);
  ini.WriteString(kMail, "SMTPHost", s.smtpHost);
  ini.WriteString(kMail, "SMTPPort", s.smtpPort);
  ini.WriteString(kContent, "Subject", s.subject);
}

}  // namespace jvr::webadmin
