#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace jvr::maildaemon {

// The settings of JVRMD, from "JVRMD.ini" in the home folder; each member starts at its default.
struct MailDaemonSettings {
  // [ORACLE]
  int oraHome = 0;
  std::string tns = "KELMARIX";  // the database server: a libpq service name or host[:port]/dbname
  std::string currentSchema = "JVR";
  std::string user = "JVR";
  // As JVRMD.ini holds it; empty: [SECRETS] MailDaemonPassword of the site settings (see
  // DatabasePassword), so that no password is built into the program.
  std::string password;
  // [Journal]
  std::string journalFile = "JVRMD.jrn";
  int langId = 25;
  // [Mail]
  bool authRequired = false;
  std::string authUser;
  std::string authPassword;
  std::string mailSender;
  std::string mailSubject = "Приглашение - JVR";
  std::string smtpHost;
  int smtpPort = 25;
  int tls = 0;
  // [Management]
  int mdEnabled = 1;
  int idleDelay = 10;             // milliseconds between two loads of the login list
  int idleBetweenMailDelay = 10;  // milliseconds between two mailed logins
  int debug = 0;

  // The password the sessions log in with; none set anywhere throws MissingPassword (no password
  // is built into the program).
  [[nodiscard]] std::string DatabasePassword() const;
};

// Neither JVRMD.ini nor the site settings give the database password.
class MissingPassword : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kSettingsFileName = "JVRMD.ini";
// The mode of JVRMD.ini, whatever it had before and whatever the umask.
inline constexpr std::filesystem::perms kSettingsFileMode = static_cast<std::filesystem::perms>(0640);

// Reads every key with the current value as default; a bare journal file name is placed in
// `home`; an IdleDelay of 0 becomes 1. A missing file leaves the defaults.
void ReadSettings(const std::filesystem::path& iniFile, const std::filesystem::path& home, MailDaemonSettings& s);

// Writes every key back except MailSubject and LangID, so the first start leaves a complete file.
// The file is left mode 0640, new or old (it holds passwords). Throws IniFileError.
void WriteSettings(const std::filesystem::path& iniFile, const MailDaemonSettings& s);

}  // namespace jvr::maildaemon
