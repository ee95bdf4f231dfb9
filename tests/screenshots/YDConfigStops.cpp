// The exchange settings dialog of JVRYDAdmin: every page, the time dialog and its questions.
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/config/TfmConfig.h"
#include "platform/svcctl/ProcessBackend.h"
#include "tests/screenshots/DemoMailParams.h"
#include "tests/screenshots/Tour.h"

namespace jvr::tour {
namespace {

constexpr const char* kProgram = "JVRYDAdmin";

// Creates or truncates the file and writes the text into it.
void Write(const std::string& file, const std::string& text) { std::ofstream(file) << text; }

const AddStop exchangeSettings("exchangeSettings", [](Shooter& s) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  // A settings file that names a key store inside the temporary folder; JVR_SETTINGS points at it
  // until the stop's last line unsets it.
  Write(root + "/jvr.ini", "[KEYS]\nKeyStore=" + root + "/keys\n");
  ::setenv("JVR_SETTINGS", (root + "/jvr.ini").c_str(), 1);
  // Both services installed, stopped, under the process backend.
  const std::string units = root + "/units";
  // A unit file is written for each of the two services, and the process backend installed below
  // reads them from this folder.
  std::filesystem::create_directories(units);
  for (const char* stem : {"JVRYDInSrvc", "JVRYDOutSrvc"}) {
    Write(units + "/" + stem + ".service", std::string("[Unit]\nDescription=") + stem +
                                               "\n\n[Service]\nType=notify\nExecStart=/opt/jvr/exchange/yd/" + stem +
                                               " --home /opt/jvr/exchange/yd\n");
  }
  // Every service controller made from now on uses the process backend over these units; the empty
  // factory at the end takes it off again.
  comunits::SetSvcBackendFactory([units] { return std::make_unique<svcctl::ProcessBackend>(units); });
  {
    // The data module and the forms sit in their own scope, so they are destroyed before the
    // backend factory is reset.
    ydadmin::TdmMain dm(root + "/JVRYDAdmin.ini");
    // Started with "/source": the data source and client types can be changed.
    auto form = comunits::MakeForm<ydadmin::TfmConfig>(
        nullptr, "KELMARIX5", nullptr, admincommon::ProgramConnection{dm.GetOraHome()}, dm.Params(), true);
    ydadmin::TExchConfigParams p;
    p.ServerName = "127.0.0.1:5432/jvr_yd";
    p.Shema = "KELMARIX5";
    p.FolderYDInSrvc = "/var/log/jvr/yd-in";
    p.FolderOut = "/var/log/jvr/yd-out";
    p.FolderExport = "Export";
    p.SMTPServer = "smtp.example.ru";
    p.SMTPUseAuthentication = 1;
    p.SMTPLogin = "yd-exchange";
    p.SMTPSender = "yd@example.ru";
    p.POP3Server = "pop3.example.ru";
    p.POP3Get = "yd@example.ru";
    p.Pop3EnableYDIn = 1;
    p.Schedule.ScheduleType = 1;
    // Three times of day, each ending in a semicolon, for schedule type 1.
    p.Schedule.TimeList = "8:00;12:30;20:00;";
    p.EnableExportEncrypt = true;
    p.EnableImportEncrypt = true;
    form->SetParams(p);
    // The dialog never reads a mail password: the SMTP one is stored, the POP3 one is not.
    const admincommon::SideParams stored = DemoMailParams();
    // The same stored secrets are given to the English form as well, so that both mail pages show
    // the passwords alike.
    form->ShowStoredSecrets(stored);
    form->SetServiceMode(3);
    // Reads each service's status through the process backend before the services page is shot.
    form->scYdIn->UpdateStatus();
    form->scYdOut->UpdateStatus();
    const std::pair<int, const char*> pages[] = {
        {ydadmin::TfmConfig::kCommon, "fmConfig_1_common"},    {ydadmin::TfmConfig::kImport, "fmConfig_2_import"},
        {ydadmin::TfmConfig::kExport, "fmConfig_3_export"},    {ydadmin::TfmConfig::kSchedule, "fmConfig_4_schedule"},
        {ydadmin::TfmConfig::kMail, "fmConfig_5_mail"},        {ydadmin::TfmConfig::kServices, "fmConfig_6_services"},
        {ydadmin::TfmConfig::kSecurity, "fmConfig_7_security"}};
    // Each page is shown and then shot, and the shots are numbered in page order.
    for (const auto& [page, name] : pages) {
      form->ShowPage(page);
      s.Shoot(*form, kProgram, name, "TfmConfig, mode 3");
    }
    // Mode 1 is shot on the common page only; the caption names JVRYDInSrvc alone.
    form->SetServiceMode(1);
    form->ShowPage(ydadmin::TfmConfig::kCommon);
    s.Shoot(*form, kProgram, "fmConfig_mode1_common", "TfmConfig, mode 1 (JVRYDInSrvc only)");
    // The time picker is opened with this form as its parent and answered with 0.
    ShootModal(s, kProgram, {"dlgAddTime"}, 0, [&] { (void)ydadmin::TfmConfig::PickScheduleTime(form.get()); });
    // The mail page in English: the SMTP password stored, the POP3 one not.
    InEnglish(&ydadmin::InstallYDAdminVocabulary, "JVRYDAdmin", JVR_YDADMIN_DIR, [&] {
      // A new form is built inside InEnglish, so its texts come from the English vocabulary; the
      // same `p` and secrets mean that only the language differs from the mode 3 mail shot.
      auto english = comunits::MakeForm<ydadmin::TfmConfig>(
          nullptr, "KELMARIX5", nullptr, admincommon::ProgramConnection{dm.GetOraHome()}, dm.Params(), true);
      english->SetParams(p);
      english->ShowStoredSecrets(stored);
      english->SetServiceMode(3);
      english->ShowPage(ydadmin::TfmConfig::kMail);
      s.Shoot(*english, kProgram, "fmConfig_5_mail_english", "TfmConfig's mail page in English");
    });
  }
  // Resets the backend factory to empty, undoing the one installed above.
  comunits::SetSvcBackendFactory({});
  ::unsetenv("JVR_SETTINGS");
});

}  // namespace
}  // namespace jvr::tour
