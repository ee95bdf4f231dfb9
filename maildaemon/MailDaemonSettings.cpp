#include "maildaemon/MailDaemonSettings.h"

#include <variant>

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
  return site::SiteSettings().Read(site::SiteSettings::kSecrets, "MailDaemonPassword", kDefaultDatabasePassword);
}

namespace {

using IntKey = int TMailDaemonSettings::*;
using TextKey = std::string TMailDaemonSettings::*;
using YesNoKey = bool TMailDaemonSettings::*;  // "YES" in any letter case is true; written "YES" or "NO"

// The keys of JVRMD.ini in the order they are written; `written` is false for the two that the
// file only gives to the daemon.
struct Key {
  const char* section;
  const char* name;
  std::variant<IntKey, TextKey, YesNoKey> member;
  bool written = true;
};

const Key kKeys[] = {
    {"ORACLE", "OraHome", &TMailDaemonSettings::oraHome},
    {"ORACLE", "TNS", &TMailDaemonSettings::tns},
    {"ORACLE", "CurrentSchema", &TMailDaemonSettings::currentSchema},
    {"ORACLE", "User", &TMailDaemonSettings::user},
    {"ORACLE", "Password", &TMailDaemonSettings::password},
    {"Management", "IdleDelay", &TMailDaemonSettings::idleDelay},
    {"Management", "IdleBetweenMailDelay", &TMailDaemonSettings::idleBetweenMailDelay},
    {"Management", "Debug", &TMailDaemonSettings::debug},
    {"Journal", "FileName", &TMailDaemonSettings::journalFile},
    {"Journal", "LangID", &TMailDaemonSettings::langId, false},
    {"Mail", "AuthRequired", &TMailDaemonSettings::authRequired},
    {"Mail", "AuthUser", &TMailDaemonSettings::authUser},
    {"Mail", "AuthPassword", &TMailDaemonSettings::authPassword},
    {"Mail", "MailSender", &TMailDaemonSettings::mailSender},
    {"Mail", "MailSubject", &TMailDaemonSettings::mailSubject, false},
    {"Mail", "SMTPHost", &TMailDaemonSettings::smtpHost},
    {"Mail", "SMTPPort", &TMailDaemonSettings::smtpPort},
    {"Mail", "Tls", &TMailDaemonSettings::tls},
    {"Management", "MDEnabled", &TMailDaemonSettings::mdEnabled},
};

}  // namespace

void ReadSettings(const std::filesystem::path& iniFile, const std::filesystem::path& home, TMailDaemonSettings& s) {
  const text::IniFile ini(iniFile, 0640);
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

void WriteSettings(const std::filesystem::path& iniFile, const TMailDaemonSettings& s) {
  text::IniFile ini(iniFile, 0640);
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
