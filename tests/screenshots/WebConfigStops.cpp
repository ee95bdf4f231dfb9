// The exchange settings of the web services in JVRAdmin: every page and the emitent keys dialog.
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>

#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/config/TfmConfig.h"
#include "admin/web/config/TfrmCryptDataSettings.h"
#include "platform/db/Session.h"
#include "platform/svcctl/ProcessBackend.h"
#include "tests/screenshots/DemoMailParams.h"
#include "tests/screenshots/Tour.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRAdmin";

// Creates the file or empties it, then writes the text.
void Write(const std::string& file, const std::string& text) { std::ofstream(file) << text; }

// Builds a private settings file and service folder, shoots every page of TfmConfig and the
// emitent keys dialog in several modes, and then undoes the global settings.
const AddStop webExchangeSettings("webExchangeSettings", [](Shooter& s) {
  // The temporary folder lives for the whole stop. JVR_SETTINGS points at its jvr.ini, whose
  // KeyStore is a keys folder inside it.
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  Write(root + "/jvr.ini", "[KEYS]\nKeyStore=" + root + "/keys\n");
  ::setenv("JVR_SETTINGS", (root + "/jvr.ini").c_str(), 1);
  // Both services installed, stopped, under the process backend.
  const std::string units = root + "/units";
  // Each unit file starts both JVRWebInSrvc and JVRWebOutSrvc from the same home folder.
  std::filesystem::create_directories(units);
  for (const char* stem : {"JVRWebInSrvc", "JVRWebOutSrvc"}) {
    Write(units + "/" + stem + ".service", std::string("[Unit]\nDescription=") + stem +
                                               "\n\n[Service]\nType=notify\nExecStart=/opt/jvr/exchange/web/" + stem +
                                               " --home /opt/jvr/exchange/web\n");
  }
  // From here on, services are looked up in the unit files just written. The factory is cleared
  // again at the end of the stop.
  comunits::SetSvcBackendFactory([units] { return std::make_unique<svcctl::ProcessBackend>(units); });
  {
    db::Session session(test::TestConnectParams(test::WebLogin::Admin));
    session.Connect();
    // The connection the form shows. The same value is reused for the English form.
    const webadmin::ProgramConnection connection{.oraHome = 0, .server = "127.0.0.1:5432/jvr_web", .schema = "JVR"};
    auto form = comunits::MakeForm<webadmin::TfmConfig>(nullptr, "JVR", &session, connection);
    // The demo exchange settings, shared by every shot below, including the English one.
    webadmin::TExchConfigParams p;
    p.ServerNameWeb = connection.server;
    p.ShemaWeb = "JVR";
    p.FolderWebInSrvc = "/var/log/jvr/web-in";
    p.FolderOutWeb = "/var/log/jvr/web-out";
    p.FolderWebImport = "/var/lib/jvr/web/Import";
    p.FolderSharing = "/srv/jvr/Обмен";
    p.FolderWebExport = "/var/lib/jvr/web/Export";
    p.SMTPServer = "smtp.example.ru";
    p.SMTPUseAuthentication = 1;
    p.SMTPLogin = "web-exchange";
    p.SMTPSender = "web@example.ru";
    p.POP3Server = "pop3.example.ru";
    p.POP3Get = "web@example.ru";
    p.POP3Login = "web-in";
    p.Pop3Enable = 1;
    p.CardGrNumToLogin = 1;
    p.PasswordIsLogin = 1;
    form->SetParams(p);
    // The dialog never reads a mail password: the SMTP one is stored, the POP3 one is not.
    const admincommon::SideParams stored = DemoMailParams();
    // The stored mail secrets come from DemoMailParams.
    form->ShowStoredSecrets(stored);
    // The captions call this mode 3. Modes 1 and 2 are the single-service modes shot further down.
    form->SetServiceMode(3);
    form->OfferConnectionFile(true);
    // The emitent list and both service states are read before the first shot, so every page shows
    // them filled.
    form->RefreshEmitents();
    form->scWebIn->UpdateStatus();
    form->scWebOut->UpdateStatus();
    // The numbers in the picture names keep the files in the same order as the pages.
    const std::pair<int, const char*> pages[] = {{webadmin::TfmConfig::kCommon, "fmConfig_1_common"},
                                                 {webadmin::TfmConfig::kImport, "fmConfig_2_import"},
                                                 {webadmin::TfmConfig::kExport, "fmConfig_3_export"},
                                                 {webadmin::TfmConfig::kMail, "fmConfig_4_mail"},
                                                 {webadmin::TfmConfig::kServices, "fmConfig_5_services"},
                                                 {webadmin::TfmConfig::kSecurity, "fmConfig_6_security"}};
    for (const auto& [page, name] : pages) {
      form->ShowPage(page);
      s.Shoot(*form, kProgram, name, "TfmConfig, mode 3");
    }
    // The operator and the regional administrators do not write Connection.ini.
    form->OfferConnectionFile(false);
    form->ShowPage(webadmin::TfmConfig::kCommon);
    s.Shoot(*form, kProgram, "fmConfig_1_common_operator", "TfmConfig, mode 3, as the operator");
    form->OfferConnectionFile(true);
    // Mode 1 is shot on the mail page and mode 2 on the common page.
    form->SetServiceMode(1);
    form->ShowPage(webadmin::TfmConfig::kMail);
    s.Shoot(*form, kProgram, "fmConfig_mode1_mail", "TfmConfig, mode 1 (JVRWebInSrvc only)");
    form->SetServiceMode(2);
    form->ShowPage(webadmin::TfmConfig::kCommon);
    s.Shoot(*form, kProgram, "fmConfig_mode2_common", "TfmConfig, mode 2 (JVRWebOutSrvc only)");

    // The key dialog is shot in each mode. Its fourth argument is true only for modes 2 and 3.
    const std::pair<int, const char*> keyModes[] = {
        {3, "frmCryptDataSettings_mode3"}, {1, "frmCryptDataSettings_mode1"}, {2, "frmCryptDataSettings_mode2"}};
    for (const auto& [mode, name] : keyModes) {
      auto keys = comunits::MakeForm<webadmin::TfrmCryptDataSettings>(nullptr, &session, true, mode != 1, "", 1, mode);
      s.Shoot(*keys, kProgram, name, "TfrmCryptDataSettings, mode " + std::to_string(mode));
    }
    // The mail page in English with the SMTP server changed: saving forgets its stored password.
    InEnglish(&webadmin::InstallWebAdminVocabulary, "JVRAdmin", JVR_WEBADMIN_DIR, [&] {
      auto english = comunits::MakeForm<webadmin::TfmConfig>(nullptr, "JVR", &session, connection);
      english->SetParams(p);
      english->ShowStoredSecrets(stored);
      english->SetServiceMode(3);
      // The SMTP server is changed before the mail page is shown. The line above the InEnglish
      // call says that saving now forgets the stored password.
      english->findChild<QLineEdit*>("edSMTPServer")->setText("smtp.example.com");
      english->ShowPage(webadmin::TfmConfig::kMail);
      s.Shoot(*english, kProgram, "fmConfig_4_mail_english", "TfmConfig's mail page in English, a new SMTP server");
    });
  }
  // The empty factory drops the reference to the units folder, which is removed when the stop
  // returns. JVR_SETTINGS is unset for the same reason.
  comunits::SetSvcBackendFactory({});
  ::unsetenv("JVR_SETTINGS");
});

}  // namespace
}  // namespace jvr::tour
