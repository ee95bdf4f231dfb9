/*
 * Drives the YD configuration dialog's connection-file button against real service processes. Both
 * tests point JVR_SETTINGS at a temporary settings file and make the role kLogin known to the
 * services' password table. They also route the dialog's service controllers to a ProcessBackend
 * that reads unit files from a temporary folder, and guard objects undo the factory and the
 * variable at the end. The first test starts both services, presses the button and expects one new
 * password in both Connection.ini files, a restart of each service and a fresh connection. The
 * second test runs prepared failure cases and expects nothing to be stored or changed.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <set>

#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "ComUnits/svc/TSvcActionSet.h"
#include "ComUnits/svc/TSvcControler.h"
#include "admin/common/config/ServiceConnection.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/YDAdminSide.h"
#include "admin/yd/config/TfmConfig.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/settings/SiteSettings.h"
#include "platform/svcctl/ProcessBackend.h"
#include "platform/svcctl/SvcManager.h"
#include "platform/text/IniFile.h"
#include "tests/admin/common/ConfigTexts.h"
#include "tests/admin/common/ServiceHomeCases.h"
#include "tests/exchange/ydout/YdTestDatabase.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::ydadmin {
namespace {

namespace fs = std::filesystem;
using jvr::settings::ServiceKind;
using jvr::test::ModalScript;
using jvr::test::TempDir;
using namespace jvr::svcctl;

// The login named in the generated Connection.ini files, whose password the button resets. It is
// granted the owner's role.
constexpr const char* kLogin = "jvr_yd_cfgtest";

// Unlike the helper in YDAdminTestDb, an unset variable gives an empty string here, so the problem
// surfaces only when Connect uses it.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// "Сформировать файл подключения" with both services running in two folders: asked first, both
// files written with one new password, both services restarted by their controllers, and both
// connect again with it.
TEST(ConfigDialogServices, TheConnectionFileRestartsTheRunningServicesOnTheNewPassword) {
  TempDir dir{"jvr-fmconfig-svc"};
  const fs::path units = dir / "units";
  const fs::path logs = dir / "logs";
  fs::create_directories(units);
  jvr::test::WriteFile(dir / "jvr.ini", "[KEYS]\nKeyStore=" + (dir / "keys").string() + "\n");
  ::setenv("JVR_SETTINGS", (dir / "jvr.ini").c_str(), 1);
  const auto target = jvr::test::TestDatabase(jvr::test::Side::YD);
  auto owner = jvr::ydout::test::ConnectYd();
  // Can be rerun safely: the role is created only when absent and a duplicate service_login row is
  // ignored, so repeated runs on one database succeed.
  jvr::test::OpenSuperuserSession(jvr::test::Side::YD)
      ->ExecuteScript(std::string("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '") + kLogin +
                      "') THEN CREATE ROLE " + kLogin + " LOGIN; END IF; END $$; GRANT " + target.user + " TO " +
                      kLogin + "; INSERT INTO jvr_service_passwords.service_login (login_name) VALUES ('" + kLogin +
                      "') ON CONFLICT DO NOTHING;");
  // Both services' valid parameters go into one map before storing. When both kinds define the
  // same key, the YDOut value stays, because merge leaves duplicates in the source map.
  std::map<std::string, std::string> params = jvr::test::ValidParams(ServiceKind::YDOut, dir / "work");
  params.merge(jvr::test::ValidParams(ServiceKind::YDIn, dir / "work"));
  jvr::test::SetParams(jvr::test::Side::YD, params);
  jvr::ydout::test::SeedAndResetPackages(*owner);

  struct Service {
    const char* stem;
    const char* exe;
    const char* name;
    ServiceKind kind;
    fs::path home;
    fs::path journal;
  };
  // Each service has its own home, which holds Connection.ini and its lock file, and its own
  // journal folder. Connections counts entries in that folder to tell when the service has
  // connected.
  std::vector<Service> services{
      {"JVRYDInSrvc", JVR_YDIN_EXE, kYdInService, ServiceKind::YDIn, dir / "in", logs / "in"},
      {"JVRYDOutSrvc", JVR_YDOUT_EXE, kYdOutService, ServiceKind::YDOut, dir / "out", logs / "out"}};
  for (const auto& s : services) {
    fs::create_directories(s.home);
    // Each unit runs the real service binary with --home set to its folder, and passes the shared
    // JVR_SETTINGS.
    jvr::test::WriteFile(units / (std::string(s.stem) + ".service"),
                         "[Unit]\nDescription=" + std::string(s.stem) +
                             "\n\n[Service]\nType=notify\nEnvironment=JVR_SETTINGS=" + (dir / "jvr.ini").string() +
                             "\nExecStart=" + s.exe + " --home " + s.home.string() +
                             "\nTimeoutStartSec=60\nTimeoutStopSec=60s\n");
  }
  // The dialog's controllers get their backends through this factory. They therefore see the same
  // unit folder as the local backend that starts and stops the services.
  comunits::SetSvcBackendFactory([units] { return std::make_unique<ProcessBackend>(units); });
  ProcessBackend backend(units);
  // The destructor also runs when an ASSERT returns early. It tries to stop each service, ignoring
  // errors, then kills any process still holding the home's lock file. Finally it clears the
  // factory and JVR_SETTINGS so later tests start clean.
  struct StopAll {
    ProcessBackend& backend;
    std::vector<Service>& services;
    ~StopAll() {
      for (const auto& s : services) {
        try {
          (void)SvcStop(backend, "", s.name);
        } catch (const SvcError&) {
        }
        const pid_t pid = LockHolder(s.home / ("." + std::string(s.stem) + ".lock"));
        if (pid > 0) ::kill(pid, SIGKILL);
      }
      comunits::SetSvcBackendFactory({});
      ::unsetenv("JVR_SETTINGS");
    }
  } stopAll{backend, services};

  // The services run on a first Connection.ini.
  admincommon::ServiceConnectionSettings first;
  // This first Connection.ini gives the services a starting password. It is read back as
  // oldPassword, and the button must replace it.
  first.server = jvr::test::ServerOf(target);
  first.schema = target.schema;
  first.login = kLogin;
  first.logInPath = (logs / "in").string();
  first.logOutPath = (logs / "out").string();
  (void)admincommon::WriteConnectionFiles(
      kYdSide, admincommon::PlanConnectionFiles(3, services[0].home, services[1].home), first,
      [&](const std::string& login, const std::string& password) {
        // The password is stored through a session of the admin login.
        db::Session admin(jvr::test::TestConnectParams(jvr::test::YdLogin::Admin));
        admin.Connect();
        admincommon::SetServicePassword(admin, kYdSide, login, password);
      },
      site::SiteSettings().PassPhraseYD(), admincommon::test::kConnectionFileTexts);
  for (const auto& s : services) {
    // Waiting for a logged connection ensures each service has read the first file before the
    // button overwrites it.
    ASSERT_TRUE(SvcStart(backend, "", s.name)) << s.stem;
    ASSERT_TRUE(jvr::test::WaitUntil([&] { return jvr::test::Connections(s.journal) > 0; })) << s.stem;
  }
  const std::string oldPassword = [&] {
    settings::TParamsStorage read(ServiceKind::YDIn);
    EXPECT_TRUE(read.ReadConnectionIni(services[0].home));
    return read.password;
  }();

  TdmMain dm(dir / "JVRYDAdmin.ini");
  dm.Ini().WriteString("CONNECTION", "default_user", kLogin);
  dm.ActiveScheme = target.schema;
  dm.Connect(db::ConnectParams::ForHost(target.host, target.port, target.dbname, Env("JVR_YD_ADMIN_USER"),
                                        Env("JVR_YD_ADMIN_PASSWORD"), target.schema));
  auto form = comunits::MakeForm<TfmConfig>(
      nullptr, QString::fromStdString(target.schema), &dm.Session(),
      admincommon::ProgramConnection{dm.GetOraHome(), dm.GetServerName(), target.schema, dm.GetDefaultUser()},
      dm.Params(), dm.SourceEditable);
  TExchConfigParams p = LoadExchangeSettings(dm);
  p.ServerName = jvr::test::ServerOf(target);
  p.Shema = target.schema;
  p.FolderYDInSrvc = (logs / "in").string();
  p.FolderOut = (logs / "out").string();
  form->SetParams(p);
  int saves = 0;
  // Counts calls to the save hook; a successful run must store the settings exactly once.
  form->OnSave = [&](const TExchConfigParams& params) {
    ++saves;
    SaveExchangeSettings(dm, params);
  };
  // Mode 3 covers both services, matching PlanConnectionFiles(3, ...) used for the first files.
  form->SetServiceMode(3);
  // The spies are attached before the click so that neither controller's finish signal is missed.
  QSignalSpy inDone(form->scYdIn, &comunits::TSvcControler::commandFinished);
  QSignalSpy outDone(form->scYdOut, &comunits::TSvcControler::commandFinished);
  std::vector<int> before;
  for (const auto& s : services) before.push_back(jvr::test::Connections(s.journal));

  ModalScript script;
  std::string question, info;
  // The scripted dialogs are answered in order: 6 (Yes) to the restart question, then 1 to close
  // the information box.
  script.steps.push_back([&](QDialog& d) {
    question = ModalScript::MessageText(d).toStdString();
    return 6;  // Yes
  });
  script.steps.push_back([&](QDialog& d) {
    info = ModalScript::MessageText(d).toStdString();
    return 1;
  });
  form->findChild<QPushButton*>("btGenerateConnectionFile")->click();
  EXPECT_EQ(question, "После генерации нового конфигурационного файла произойдет перезапуск служб обмена. Продолжить?");
  EXPECT_EQ(info, "Сформирован файл подключения к БД:\n" + (services[0].home / "Connection.ini").string() + "\n" +
                      (services[1].home / "Connection.ini").string());
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(script.unexpected, 0);

  // Both restarts end (the controllers wait for them) without an error.
  for (int i = 0; i < 1200 && (inDone.count() == 0 || outDone.count() == 0); ++i) QTest::qWait(100);
  // The loop above polls up to 1200 times every 100 ms, two minutes in all. After it, each
  // controller must have finished exactly once, with an empty error text as the second signal
  // argument.
  ASSERT_EQ(inDone.count(), 1);
  ASSERT_EQ(outDone.count(), 1);
  EXPECT_EQ(inDone.at(0).at(1).toString(), "");
  EXPECT_EQ(outDone.at(0).at(1).toString(), "");
  // Both files' passwords go into a set. A size of 1 proves the two files agree, and that shared
  // password must differ from the first one.
  std::set<std::string> passwords;
  for (std::size_t i = 0; i < services.size(); ++i) {
    EXPECT_TRUE(jvr::test::WaitUntil([&] { return jvr::test::Connections(services[i].journal) > before[i]; }))
        << services[i].stem << " did not connect again";
    settings::TParamsStorage read(services[i].kind);
    EXPECT_TRUE(read.ReadConnectionIni(services[i].home));
    passwords.insert(read.password);
  }
  ASSERT_EQ(passwords.size(), 1u);
  EXPECT_NE(*passwords.begin(), oldPassword);
  // Connecting as kLogin with the new password shows the database holds it, not only the files.
  db::Session fresh(
      db::ConnectParams::ForHost(target.host, target.port, target.dbname, kLogin, *passwords.begin(), target.schema));
  EXPECT_NO_THROW(fresh.Connect());
}

// "Сформировать файл подключения" checks every service of the mode and every home before it stores
// anything: a service that is not installed and a home that cannot take a file (here a file stands
// where the folder was, which stops root too) leave the stored parameters, the services' password
// and every existing Connection.ini as they were.
TEST(ConfigDialogServices, AMissingServiceOrAnUnwritableHomeChangesNothing) {
  TempDir dir{"jvr-fmconfig-nothing"};
  const fs::path units = dir / "units";
  fs::create_directories(units);
  jvr::test::WriteFile(dir / "jvr.ini", "[KEYS]\nKeyStore=" + (dir / "keys").string() + "\n");
  ::setenv("JVR_SETTINGS", (dir / "jvr.ini").c_str(), 1);
  const auto target = jvr::test::TestDatabase(jvr::test::Side::YD);
  auto owner = jvr::ydout::test::ConnectYd();
  jvr::test::OpenSuperuserSession(jvr::test::Side::YD)
      ->ExecuteScript(std::string("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '") + kLogin +
                      "') THEN CREATE ROLE " + kLogin + " LOGIN; END IF; END $$; GRANT " + target.user + " TO " +
                      kLogin + "; INSERT INTO jvr_service_passwords.service_login (login_name) VALUES ('" + kLogin +
                      "') ON CONFLICT DO NOTHING;");
  comunits::SetSvcBackendFactory([units] { return std::make_unique<ProcessBackend>(units); });
  struct Reset {
    ~Reset() {
      comunits::SetSvcBackendFactory({});
      ::unsetenv("JVR_SETTINGS");
    }
  } reset;
  // These unit files leave out JVR_SETTINGS and the timeouts, because this test never starts the
  // services; only the home paths count.
  const auto install = [&](const char* stem, const char* exe, const fs::path& home) {
    jvr::test::WriteFile(units / (std::string(stem) + ".service"), "[Unit]\nDescription=" + std::string(stem) +
                                                                       "\n\n[Service]\nType=notify\nExecStart=" + exe +
                                                                       " --home " + home.string() + "\n");
  };
  // Returns whether kLogin can connect with the given password. Any failure other than code 1017
  // also fails the test.
  const auto connects = [&](const std::string& password) {
    db::Session session(
        db::ConnectParams::ForHost(target.host, target.port, target.dbname, kLogin, password, target.schema));
    try {
      session.Connect();
      return true;
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.oraCode(), 1017) << e.what();
      return false;
    }
  };

  TdmMain dm(dir / "JVRYDAdmin.ini");
  dm.Ini().WriteString("CONNECTION", "default_user", kLogin);
  dm.ActiveScheme = target.schema;
  dm.Connect(db::ConnectParams::ForHost(target.host, target.port, target.dbname, Env("JVR_YD_ADMIN_USER"),
                                        Env("JVR_YD_ADMIN_PASSWORD"), target.schema));

  for (const auto& c : jvr::test::ServiceHomeCases(dir.path(), kYdInService, kYdOutService)) {
    SCOPED_TRACE(c.name);
    const fs::path base = dir / c.name;
    // Units left by the previous case are removed, so each case installs only the services it
    // describes.
    for (const auto& unit : fs::directory_iterator(units)) fs::remove(unit.path());
    jvr::test::PrepareServiceHomes(c, base, [&](bool isImport, const fs::path& home) {
      if (isImport)
        install("JVRYDInSrvc", JVR_YDIN_EXE, home);
      else
        install("JVRYDOutSrvc", JVR_YDOUT_EXE, home);
    });
    // Each case starts from a known password and CIntervalYDInSrvc 300, so any change made by the
    // button shows up in the checks below.
    admincommon::SetServicePassword(dm.Session(), kYdSide, kLogin, "Before-1");
    dm.SetParam("CIntervalYDInSrvc", "300");

    auto form = comunits::MakeForm<TfmConfig>(
        nullptr, QString::fromStdString(target.schema), &dm.Session(),
        admincommon::ProgramConnection{dm.GetOraHome(), dm.GetServerName(), target.schema, dm.GetDefaultUser()},
        dm.Params(), dm.SourceEditable);
    int saves = 0;
    form->OnSave = [&](const TExchConfigParams& params) {
      ++saves;
      SaveExchangeSettings(dm, params);
    };
    TExchConfigParams p = LoadExchangeSettings(dm);
    p.ServerName = jvr::test::ServerOf(target);
    p.Shema = target.schema;
    // 77 differs from the stored 300, so a save that should not have happened would show in
    // GetParam below.
    p.CIntervalYDInSrvc = 77;
    form->SetParams(p);
    form->SetServiceMode(3);
    ModalScript script;
    // Every dialog is answered with 1 and recorded. Read must show only the case's one message,
    // which means no restart question was asked before the check failed.
    script.otherwise = [](QDialog&) { return 1; };
    form->findChild<QPushButton*>("btGenerateConnectionFile")->click();
    EXPECT_EQ(script.Read(), std::vector<std::string>{c.message});
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(dm.GetParam("CIntervalYDInSrvc"), "300");
    // The old password still works, so the services' password was left as it was.
    EXPECT_TRUE(connects("Before-1"));
    jvr::test::ExpectServiceHomesUntouched(c, base);
  }
}

}  // namespace
}  // namespace jvr::ydadmin
