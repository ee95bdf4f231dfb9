#pragma once

#include <string>
#include <string_view>

namespace jvr::text {
class IniFile;
}

namespace jvr::webadmin {

// The subject of an invitation when none is saved.
extern const std::string rstrMailSubject;

// The invitation window's settings in JVRAdmin.ini: [Mail] and [Content].
struct InvitationSettings {
  bool saveOnExit = false;    // [Mail] SaveOnExit "1"/"0"
  bool authRequired = false;  // [Mail] AuthRequired "YES"/"NO"
  bool tls = false;           // [Mail] Tls "1"/"0"
  std::string authUser;       // [Mail] AuthUser
  std::string authPassword;   // [Mail] AuthPassword, kept encrypted under the pass phrase
  std::string mailSender;     // [Mail] MailSender
  std::string smtpHost;       // [Mail] SMTPHost
  std::string smtpPort = "25";
  std::string subject = rstrMailSubject;  // [Content] Subject
};

// Reads the settings; a password found in clear is written back encrypted.
[[nodiscard]] InvitationSettings LoadInvitationSettings(text::IniFile& ini, std::string_view passPhrase);
// [Mail] SaveOnExit alone.
void SaveInvitationSaveOnExit(text::IniFile& ini, bool saveOnExit);
// Every setting but SaveOnExit.
void SaveInvitationSettings(text::IniFile& ini, const InvitationSettings& settings, std::string_view passPhrase);

}  // namespace jvr::webadmin
