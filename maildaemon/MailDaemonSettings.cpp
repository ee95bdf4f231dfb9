#include "maildaemon/MailDaemonSettings.h"

#include "platform/settings/SiteSettings.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::maildaemon {
namespace {

// The database password of the sessions when neither JVRMD.ini nor the site settings set one.
constexpr std::string_view kDefaultDatabasePassword = "BRUMAK";

}  // namespace

std::string TMailDaemonSettings::DatabasePassword() const {
  if (!password.empty()) return password;
  return SiteSettings().Read(SiteSettings::kSecrets, "MailDaemonPassword", kDefaultDatabasePassword);
}

void ReadSettings(const std::filesystem::path& iniFile, const std::filesystem::path& home, TMailDaemonSettings& s) {
  const IniFile ini(iniFile, 0640);
  s.oraHome = ini.ReadInteger("ORACLE", "OraHome", s.oraHome);
  s.tns = ini.ReadString("ORACLE", "TNS", s.tns);
  s.currentSchema = ini.ReadString("ORACLE", "CurrentSchema", s.currentSchema);
  s.user = ini.ReadString("ORACLE", "User", s.user);
  s.password = ini.ReadString("ORACLE", "Password", s.password);
  s.journalFile = ini.ReadString("Journal", "FileName", (home / "JVRMD.jrn").string());
  s.langId = ini.ReadInteger("Journal", "LangID", 25);
  s.authRequired = text::AsciiUpper(ini.ReadString("Mail", "AuthRequired", "NO")) == "YES";
  s.authUser = ini.ReadString("Mail", "AuthUser", s.authUser);
  s.authPassword = ini.ReadString("Mail", "AuthPassword", s.authPassword);
  s.mailSender = ini.ReadString("Mail", "MailSender", s.mailSender);
  s.mailSubject = ini.ReadString("Mail", "MailSubject", s.mailSubject);
  s.smtpHost = ini.ReadString("Mail", "SMTPHost", s.smtpHost);
  s.smtpPort = ini.ReadInteger("Mail", "SMTPPort", s.smtpPort);
  s.tls = ini.ReadInteger("Mail", "Tls", s.tls);
  s.mdEnabled = ini.ReadInteger("Management", "MDEnabled", s.mdEnabled);
  s.idleDelay = ini.ReadInteger("Management", "IdleDelay", s.idleDelay);
  s.idleBetweenMailDelay = ini.ReadInteger("Management", "IdleBetweenMailDelay", s.idleBetweenMailDelay);
  s.debug = ini.ReadInteger("Management", "Debug", s.debug);

  if (std::filesystem::path(s.journalFile).parent_path().empty()) s.journalFile = (home / s.journalFile).string();
  if (s.idleDelay == 0) s.idleDelay = 1;
}

void WriteSettings(const std::filesystem::path& iniFile, const TMailDaemonSettings& s) {
  IniFile ini(iniFile, 0640);
  ini.WriteInteger("ORACLE", "OraHome", s.oraHome);
  ini.WriteString("ORACLE", "TNS", s.tns);
  ini.WriteString("ORACLE", "CurrentSchema", s.currentSchema);
  ini.WriteString("ORACLE", "User", s.user);
  ini.WriteString("ORACLE", "Password", s.password);
  ini.WriteInteger("Management", "IdleDelay", s.idleDelay);
  ini.WriteInteger("Management", "IdleBetweenMailDelay", s.idleBetweenMailDelay);
  ini.WriteInteger("Management", "Debug", s.debug);
  ini.WriteString("Journal", "FileName", s.journalFile);
  ini.WriteString("Mail", "AuthRequired", s.authRequired ? "YES" : "NO");
  ini.WriteString("Mail", "AuthUser", s.authUser);
  ini.WriteString("Mail", "AuthPassword", s.authPassword);
  ini.WriteString("Mail", "MailSender", s.mailSender);
  ini.WriteString("Mail", "SMTPHost", s.smtpHost);
  ini.WriteInteger("Mail", "SMTPPort", s.smtpPort);
  ini.WriteInteger("Mail", "Tls", s.tls);
  ini.WriteInteger("Management", "MDEnabled", s.mdEnabled);
}

}  // namespace jvr::maildaemon
