#include "maildaemon/MailDaemonSettings.h"

#include <variant>

#include "platform/settings/SiteSettings.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::maildaemon {
std::string MailDaemonSettings::DatabasePassword() const {
  if (!password.empty()) return password;
  std::string secret = site::SiteSettings().Read(site::SiteSettings::kSecrets, "MailDaemonPassword");
  if (secret.empty())
    throw MissingPassword(
        "No database password: set [ORACLE] Password in JVRMD.ini or [SECRETS] MailDaemonPassword in the site "
        "settings");
  return secret;
}

namespace {

using IntKey = int MailDaemonSettings::*;
using TextKey = std::string MailDaemonSettings::*;
using YesNoKey = bool MailDaemonSettings::*;  // "YES" in any letter case is true; written "YES" or "NO"

// The keys of JVRMD.ini in the order they are written; `written` is false for the two that the
// file only gives to the daemon.
struct Key {
  const char* section;
  const char* name;
  std::variant<IntKey, TextKey, YesNoKey> member;
  bool written = true;
};

const Key kKeys[] = {
    {"ORACLE", "OraHome", &MailDaemonSettings::oraHome},
    {"ORACLE", "TNS", &MailDaemonSettings::tns},
    {"ORACLE", "CurrentSchema", &MailDaemonSettings::currentSchema},
    {"ORACLE", "User", &MailDaemonSettings::user},
    {"ORACLE", "Password", &MailDaemonSettings::password},
    {"Management", "IdleDelay", &MailDaemonSettings::idleDelay},
    {"Management", "IdleBetweenMailDelay", &MailDaemonSettings::idleBetweenMailDelay},
    {"Management", "Debug", &MailDaemonSettings::debug},
    {"Journal", "FileName", &MailDaemonSettings::journalFile},
    {"Journal", "LangID", &MailDaemonSettings::langId, false},
    {"Mail", "AuthRequired", &MailDaemonSettings::authRequired},
    {"Mail", "AuthUser", &MailDaemonSettings::authUser},
    {"Mail", "AuthPassword", &MailDaemonSettings::authPassword},
    {"Mail", "MailSender", &MailDaemonSettings::mailSender},
    {"Mail", "MailSubject", &MailDaemonSettings::mailSubject, false},
    {"Mail", "SMTPHost", &MailDaemonSettings::smtpHost},
    {"Mail", "SMTPPort", &MailDaemonSettings::smtpPort},
    {"Mail", "Tls", &MailDaemonSettings::tls},
    {"Management", "MDEnabled", &MailDaemonSettings::mdEnabled},
};

}  // namespace

void ReadSettings(const std::filesystem::path& iniFile, const std::filesystem::path& home, MailDaemonSettings& s) {
  const text::IniFile ini(iniFile, static_cast<mode_t>(kSettingsFileMode));
  // Defaults that do not come from the current values.
  s.journalFile = (home / "JVRMD.jrn").string();
  s.langId = 25;
  for (const Key& key : kKeys) {
    if (const auto* number = std::get_if<IntKey>(&key.member)) {
      s.*(*number) = ini.ReadInteger(key.section, key.name, s.*(*number));
    } else if (const auto* str = std::get_if<TextKey>(&key.member)) {
      s.*(*str) = ini.ReadString(key.section, key.name, s.*(*str));
    } else {
      const auto flag = std::get<YesNoKey>(key.member);
      s.*flag = text::AsciiUpper(ini.ReadString(key.section, key.name, s.*flag ? "YES" : "NO")) == "YES";
    }
  }

  if (std::filesystem::path(s.journalFile).parent_path().empty()) s.journalFile = (home / s.journalFile).string();
  if (s.idleDelay == 0) s.idleDelay = 1;
}

void WriteSettings(const std::filesystem::path& iniFile, const MailDaemonSettings& s) {
  // The file holds passwords: an existing one is made 0640 before anything is written into it
  // (each write keeps the mode of the file it replaces), a new one is made 0640 whatever the umask.
  std::error_code ec;
  if (std::filesystem::exists(iniFile, ec)) {
    std::filesystem::permissions(iniFile, kSettingsFileMode, std::filesystem::perm_options::replace, ec);
    if (ec) throw text::IniFileError("Cannot set the mode of " + iniFile.string() + ": " + ec.message());
  }
  text::IniFile ini(iniFile, static_cast<mode_t>(kSettingsFileMode));
  for (const Key& key : kKeys) {
    if (!key.written) continue;
    if (const auto* number = std::get_if<IntKey>(&key.member))
      ini.WriteInteger(key.section, key.name, s.*(*number));
    else if (const auto* str = std::get_if<TextKey>(&key.member))
      ini.WriteString(key.section, key.name, s.*(*str));
    else
      ini.WriteString(key.section, key.name, s.*std::get<YesNoKey>(key.member) ? "YES" : "NO");
  }
}

}  // namespace jvr::maildaemon
