/*
 * Runs the web configuration dialog against the web test database and the real web exchange
 * service programs, which are started through a process backend over unit files in a temporary
 * folder. The fixture stores valid parameters for both services and points the dialog's service
 * backend factory at the same units folder that its own backend reads. It also connects an
 * administration session that later resets the services' password. Each test installs the services
 * it needs, clicks the connection-file button with a ModalScript answering the message boxes, and
 * then checks the texts shown, the stored parameters and each Connection.ini. It also checks
 * whether the jvr_web_exch login accepts the new or the old password. TearDown stops every
 * installed service and then restores that login's password from the environment.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <QLabel>
#include <QPointer>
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
#include "admin/web/WebAdminSide.h"
#include "admin/web/config/TfmConfig.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/settings/SiteSettings.h"
#include "platform/svcctl/ProcessBackend.h"
#include "platform/svcctl/SvcManager.h"
#include "tests/admin/common/ConfigTexts.h"
#include "tests/admin/common/ServiceHomeCases.h"
#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/admin/web/WebConfigParams.h"
#include "tests/admin/web/config/ConfigTestData.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {
namespace {

namespace fs = std::filesystem;
using jvr::settings::ServiceKind;
using jvr::test::ModalScript;
using jvr::test::TempDir;
using namespace jvr::svcctl;

// Returns an empty string for an unset variable, so callers can build paths and passwords from it
// without a null check.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// What the tests need about one service: stem names its unit file and the lock file in its home,
// exe is the program the unit starts, serviceName is what the backend queries and controls, and
// kind selects how Connection.ini is read.
struct Program {
  const char* stem;
  const char* exe;
  const char* serviceName;
  ServiceKind kind;
  const char* journal;  // the journal folder's name under the logs
};
// In the mode cases below, kIn runs in modes 1 and 3 and kOut runs in modes 2 and 3.
const Program kIn{"JVRWebInSrvc", JVR_WEBIN_EXE, kWebInService, ServiceKind::WebIn, "in"};
const Program kOut{"JVRWebOutSrvc", JVR_WEBOUT_EXE, kWebOutService, ServiceKind::WebOut, "out"};

// The dialog as the administration login over the web test database, with the real web services
// under the process backend; the services connect as their own login, jvr_web_exch, whose password
// is put back afterwards.
class WebConfigDialogServices : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir must come first: units, keys and backend are
  // all built from it.
  TempDir dir{"jvr-webconfig-svc"};
  fs::path units = dir / "units";
  OwnKeyStore keys{dir};
  KeptParams kept;
  // The test's own backend, used to query, start and stop services; the dialog makes separate
  // backends through the factory set in SetUp, and both kinds read the same unit files.
  ProcessBackend backend{units};
  jvr::test::DatabaseTarget target = jvr::test::TestDatabase(jvr::test::Side::Web);
  db::Session admin{LoginParams(WebLogin::Admin)};
  std::vector<std::pair<Program, fs::path>> installed;

  void SetUp() override {
    fs::create_directories(units);
    // std::map::merge leaves a key that is already present untouched, so where both kinds produce
    // the same parameter name the WebIn value is the one stored.
    std::map<std::string, std::string> params = jvr::test::ValidParams(ServiceKind::WebIn, dir / "work");
    params.merge(jvr::test::ValidParams(ServiceKind::WebOut, dir / "work"));
    jvr::test::SetParams(jvr::test::Side::Web, params);
    // The init-capture copies the path, so every backend the dialog creates later sees this units
    // folder, even one created after the fixture member has changed.
    comunits::SetSvcBackendFactory([units = units] { return std::make_unique<ProcessBackend>(units); });
    admin.Connect();
  }

  void TearDown() override {
    // Services are stopped before the factory is cleared; the password reset runs last and needs
    // the admin session, which is still connected.
    for (const auto& [p, home] : installed) StopService(p, home);
    comunits::SetSvcBackendFactory({});
    // The services' login gets the password the other tests know again.
    admincommon::SetServicePassword(admin, kWebSide, "jvr_web_exch", Env("JVR_WEB_EXCH_PASSWORD"));
  }

  // Stops a service and, if it is still running 30 seconds later, kills it. A failed or missing
  // Query counts as not running, and a SvcError from Stop is ignored because the wait decides the
  // outcome. As a last resort the process holding home/.<stem>.lock is killed, for example
  // home/.JVRWebInSrvc.lock.
  void StopService(const Program& p, const fs::path& home) {
    const auto running = [&] {
      const auto state = backend.Query(p.serviceName);
      return state && state->status != svsStopped && state->status != svsNotInstalled;
    };
    if (!running()) return;
    try {
      backend.Stop(p.serviceName);
    } catch (const SvcError&) {
    }
    if (jvr::test::WaitUntil([&] { return !running(); }, std::chrono::seconds(30))) return;
    const pid_t pid = LockHolder(home / ("." + std::string(p.stem) + ".lock"));
    // Only a positive pid is signalled; kill with pid 0 would signal the caller's whole process
    // group.
    if (pid > 0) ::kill(pid, SIGKILL);
  }

  // Writes a notify-type unit whose program is given the home with --home and the settings file
  // with JVR_SETTINGS. The unit is not started here. The pair is recorded so TearDown stops the
  // service.
  void Install(const Program& p, const fs::path& home) {
    fs::create_directories(home);
    jvr::test::WriteFile(units / (std::string(p.stem) + ".service"),
                         "[Unit]\nDescription=" + std::string(p.stem) +
                             "\n\n[Service]\nType=notify\nEnvironment=JVR_SETTINGS=" + (dir / "jvr.ini").string() +
                             "\nExecStart=" + p.exe + " --home " + home.string() +
                             "\nTimeoutStartSec=60\nTimeoutStopSec=60s\n");
    installed.emplace_back(p, home);
  }

  [[nodiscard]] ProgramConnection Connection() const {
    return {.oraHome = 0, .server = jvr::test::ServerOf(target), .schema = target.schema};
  }

  // The log folders end in "in" and "out", the same names as Program::journal, so the connection
  // counts read under logs are the ones the services write. The work folders match the ones given
  // to ValidParams in SetUp.
  [[nodiscard]] TExchConfigParams Shown(const fs::path& logs) const {
    TExchConfigParams p;
    p.ServerNameWeb = jvr::test::ServerOf(target);
    p.ShemaWeb = target.schema;
    p.FolderWebInSrvc = (logs / "in").string();
    p.FolderOutWeb = (logs / "out").string();
    p.FolderWebImport = (dir / "work" / "import").string();
    p.FolderSharing = (dir / "work" / "sharing").string();
    return p;
  }

  // Connection.ini as the service reads it.
  [[nodiscard]] static settings::TParamsStorage Read(ServiceKind kind, const fs::path& home) {
    settings::TParamsStorage params(kind);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void; on failure the storage is still returned.
    EXPECT_TRUE(params.ReadConnectionIni(home)) << home;
    return params;
  }

  // True when jvr_web_exch can log in with this password. A refusal with an error code other than
  // the expected one also fails the expectation, and still returns false.
  [[nodiscard]] bool Connects(const std::string& password) const {
    db::Session session(
        db::ConnectParams::ForHost(target.host, target.port, target.dbname, "jvr_web_exch", password, target.schema));
    try {
      session.Connect();
      return true;
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.oraCode(), 1017) << e.what();
      return false;
    }
  }
};

TEST_F(WebConfigDialogServices, EachModeWritesItsFilesRestartsTheRunningServicesAndTheyConnectAgain) {
  struct Case {
    const char* name;  // also the folder of the case
    int mode;
    bool shared;
  };
  // "both-one-folder" gives both services the single home base/web; the other cases give each
  // service its own home, named in or out.
  const Case cases[] = {{"import-only", 1, false},
                        {"export-only", 2, false},
                        {"both-one-folder", 3, true},
                        {"both-two-folders", 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = dir / c.name;
    const fs::path logs = base / "logs";
    std::vector<std::pair<Program, fs::path>> services;
    if (c.mode != 2) services.emplace_back(kIn, base / (c.shared ? "web" : "in"));
    if (c.mode != 1) services.emplace_back(kOut, base / (c.shared ? "web" : "out"));
    for (const auto& [p, home] : services) Install(p, home);
    // services.front() is the import service in modes 1 and 3 and services.back() is the export
    // service in modes 2 and 3, because the import service is always pushed first. A side that is
    // absent gets an empty path.
    const fs::path inHome = c.mode != 2 ? services.front().second : fs::path();
    const fs::path outHome = c.mode != 1 ? services.back().second : fs::path();

    // The services run on a first Connection.ini.
    admincommon::ServiceConnectionSettings first;
    first.server = jvr::test::ServerOf(target);
    first.schema = target.schema;
    first.login = "jvr_web_exch";
    first.logInPath = (logs / "in").string();
    first.logOutPath = (logs / "out").string();
    (void)admincommon::WriteConnectionFiles(
        kWebSide, admincommon::PlanConnectionFiles(c.mode, inHome, outHome), first,
        [&](const std::string& login, const std::string& password) {
          admincommon::SetServicePassword(admin, kWebSide, login, password);
        },
        site::SiteSettings().PassPhraseWeb(), admincommon::test::kConnectionFileTexts);
    // The test waits until each service has logged at least one connection before going on, so the
    // later restart is measured against a service that is known to be working.
    for (const auto& [p, home] : services) {
      ASSERT_TRUE(SvcStart(backend, "", p.serviceName)) << p.stem;
      ASSERT_TRUE(jvr::test::WaitUntil([&] { return jvr::test::Connections(logs / p.journal) > 0; })) << p.stem;
    }
    // The password is taken from the first service's file; the set check further down requires
    // every file to end up with one new password that differs from it.
    const std::string oldPassword = Read(services.front().first.kind, services.front().second).password;

    auto form = comunits::MakeForm<TfmConfig>(nullptr, QString::fromStdString(target.schema), &admin, Connection());
    int saves = 0;
    form->OnSave = [&](const TExchConfigParams& params) {
      ++saves;
      SaveExchangeSettings(admin, ConfigParams(admin), params);
    };
    form->SetParams(Shown(logs));
    form->SetServiceMode(c.mode);
    form->OfferConnectionFile(true);
    // The spies are attached before the click, so the restarts that the click starts are counted.
    QSignalSpy inDone(form->scWebIn, &comunits::TSvcControler::commandFinished);
    QSignalSpy outDone(form->scWebOut, &comunits::TSvcControler::commandFinished);
    std::map<std::string, int> before;
    for (const auto& [p, home] : services) before[p.stem] = jvr::test::Connections(logs / p.journal);

    ModalScript script;
    script.otherwise = [](QDialog& d) { return d.findChild<QPushButton*>("Button6") ? 6 : 1; };  // Yes, then OK
    form->findChild<QPushButton*>("btnGenerateConnectionFile")->click();
    std::string written = "Сформирован файл подключения к БД:";
    // The expected report is built from the same plan as the files that were written: the heading,
    // then each planned path on its own line.
    for (const auto& f : admincommon::PlanConnectionFiles(c.mode, inHome, outHome)) written += "\n" + f.path.string();
    EXPECT_EQ(script.Read(), (std::vector<std::string>{
                                 "После генерации нового конфигурационного файла произойдет перезапуск служб обмена. "
                                 "Продолжить?",
                                 written}));
    // The click stores the shown parameters through OnSave exactly once before it writes the
    // files.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(ConfigParams(admin).get("FolderWebInSrvc"), (logs / "in").string());

    // Each restart ends (its controller waits for it) without an error, and the service connects
    // with the one new password.
    const auto restarts = [&](const Program& p) { return p.kind == ServiceKind::WebIn ? &inDone : &outDone; };
    for (const auto& [p, home] : services) {
      QSignalSpy* done = restarts(p);
      // Polls for up to 1200 × 100 ms = 120 s. QTest::qWait processes events meanwhile, which the
      // controller needs in order to deliver commandFinished.
      for (int i = 0; i < 1200 && done->count() == 0; ++i) QTest::qWait(100);
      ASSERT_EQ(done->count(), 1) << p.stem;
      // The second signal argument is compared to an empty string; the test treats that as a
      // restart finished without an error.
      EXPECT_EQ(done->at(0).at(1).toString(), "") << p.stem;
    }
    // The controller of the side that is not in the mode must report nothing. For example, in mode
    // 1 outDone.count() must be 0; in mode 3 both sides compare 1 with 1.
    EXPECT_EQ(c.mode == 1   ? outDone.count()
              : c.mode == 2 ? inDone.count()
                            : 1,
              c.mode == 3 ? 1 : 0)
        << "a service not running is not restarted";
    // Duplicates collapse in the set, so a size of 1 means every home received the same password.
    std::set<std::string> passwords;
    for (const auto& [p, home] : services) {
      EXPECT_TRUE(jvr::test::WaitUntil([&] { return jvr::test::Connections(logs / p.journal) > before[p.stem]; }))
          << p.stem << " did not connect again";
      const settings::TParamsStorage read = Read(p.kind, home);
      EXPECT_EQ(read.userName, "jvr_web_exch");
      EXPECT_EQ(read.schema, target.schema);
      passwords.insert(read.password);
    }
    ASSERT_EQ(passwords.size(), 1u);
    EXPECT_NE(*passwords.begin(), oldPassword);
    EXPECT_TRUE(Connects(*passwords.begin()));
    EXPECT_FALSE(Connects(oldPassword));

    // Save stores the parameters and only then restarts the running services, which go on after
    // the dialog has closed.
    TExchConfigParams changed;
    form->GetParams(changed);
    // IntervalWeb is changed so that the second save can be seen in the stored parameters.
    changed.IntervalWeb = 9;
    form->SetParams(changed);
    // A QPointer becomes null when its controller is destroyed, which lets the test watch the
    // controllers outlive the form.
    QPointer<comunits::TSvcControler> in = form->scWebIn;
    QPointer<comunits::TSvcControler> out = form->scWebOut;
    for (const auto& [p, home] : services) before[p.stem] = jvr::test::Connections(logs / p.journal);
    form->accept();
    EXPECT_EQ(form->result(), int(QDialog::Accepted));
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(ConfigParams(admin).get("IntervalWeb"), "9");
    form.reset();
    // Waits up to 120 s until the controllers of this mode's services have gone, that is until
    // their restarts have finished after the dialog closed.
    for (int i = 0; i < 1200 && ((c.mode != 2 && in) || (c.mode != 1 && out)); ++i) QTest::qWait(100);
    for (const auto& [p, home] : services) {
      EXPECT_TRUE(jvr::test::WaitUntil([&] { return jvr::test::Connections(logs / p.journal) > before[p.stem]; }))
          << p.stem << " was not restarted";
    }
    // The services are stopped and the list is cleared here, so the next case starts with no
    // running services and TearDown does not stop them again.
    for (const auto& [p, home] : services) StopService(p, home);
    installed.clear();
  }
}

// The export home's parent is removed after the unit is written, so the unit names a home that
// cannot be created into. The import home holds a Connection.ini with known content, and the
// password is set to a known value, so it can be proved that nothing changed.
TEST_F(WebConfigDialogServices, AHomeThatCannotBeWrittenChangesNothing) {
  const fs::path logs = dir / "logs";
  Install(kIn, dir / "in");
  Install(kOut, dir / "gone" / "out");
  fs::remove_all(dir / "gone");
  jvr::test::WriteFile(dir / "in" / "Connection.ini", "old");
  admincommon::SetServicePassword(admin, kWebSide, "jvr_web_exch", "Before-1");
  ConfigParams(admin).set("IntervalWeb", "5");
  auto form = comunits::MakeForm<TfmConfig>(nullptr, QString::fromStdString(target.schema), &admin, Connection());
  int saves = 0;
  form->OnSave = [&](const TExchConfigParams&) { ++saves; };
  TExchConfigParams shown = Shown(logs);
  shown.IntervalWeb = 30;
  form->SetParams(shown);
  form->SetServiceMode(3);
  form->OfferConnectionFile(true);
  ModalScript script;
  script.otherwise = [](QDialog&) { return 1; };
  form->findChild<QPushButton*>("btnGenerateConnectionFile")->click();
  EXPECT_EQ(script.Read(),
            std::vector<std::string>{"Каталог службы недоступен для записи: " + (dir / "gone" / "out").string() +
                                     ". Параметры, пароль и файлы подключения не изменены."});
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(jvr::test::ReadFile(dir / "in" / "Connection.ini"), "old");
  EXPECT_TRUE(Connects("Before-1"));
}

// "Write Connection.ini" checks every service of the mode and every home before it stores anything:
// a service that is not installed and a home that cannot take a file (here a file stands where the
// folder was, which stops root too) leave the stored parameters, the services' password and every
// existing Connection.ini as they were.
TEST_F(WebConfigDialogServices, AMissingServiceOrAnUnwritableHomeChangesNothing) {
  for (const auto& c : jvr::test::ServiceHomeCases(dir.path(), kWebInService, kWebOutService)) {
    SCOPED_TRACE(c.name);
    const fs::path base = dir / c.name;
    // The previous case's units are removed, so only the services this case prepares are
    // installed.
    for (const auto& unit : fs::directory_iterator(units)) fs::remove(unit.path());
    jvr::test::PrepareServiceHomes(c, base,
                                   [&](bool isImport, const fs::path& home) { Install(isImport ? kIn : kOut, home); });
    admincommon::SetServicePassword(admin, kWebSide, "jvr_web_exch", "Before-1");
    ConfigParams(admin).set("IntervalWeb", "5");

    auto form = comunits::MakeForm<TfmConfig>(nullptr, QString::fromStdString(target.schema), &admin, Connection());
    int saves = 0;
    form->OnSave = [&](const TExchConfigParams& params) {
      ++saves;
      SaveExchangeSettings(admin, ConfigParams(admin), params);
    };
    TExchConfigParams shown = Shown(base / "logs");
    shown.IntervalWeb = 30;
    form->SetParams(shown);
    form->SetServiceMode(3);
    form->OfferConnectionFile(true);
    ModalScript script;
    script.otherwise = [](QDialog&) { return 1; };
    form->findChild<QPushButton*>("btnGenerateConnectionFile")->click();
    EXPECT_EQ(script.Read(), std::vector<std::string>{c.message});
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(ConfigParams(admin).get("IntervalWeb"), "5");
    EXPECT_TRUE(Connects("Before-1"));
    jvr::test::ExpectServiceHomesUntouched(c, base);
    // None of these services was started, so the list is cleared to keep TearDown from handling
    // homes of earlier cases.
    installed.clear();
  }
}

// Turns on statement logging for the jvr_user role, runs a connection-file write, and searches the
// server log written since then for the generated password.
TEST_F(WebConfigDialogServices, TheServerLogOfEveryStatementHoldsNoClearPassword) {
  const std::string logFile = Env("JVR_PG_DIR") + "/server.log";
  ASSERT_TRUE(fs::exists(logFile)) << logFile;
  db::Session super(db::ConnectParams::ForHost(target.host, target.port, target.dbname, "postgres",
                                               Env("JVR_PG_SUPERPASSWORD"), target.schema));
  super.Connect();
  (void)super.Execute("alter role jvr_user set log_statement = 'all'");
  // The destructor turns the logging setting back off on every exit, including an ASSERT that
  // returns early from the test.
  struct Reset {
    db::Session& super;
    ~Reset() { (void)super.Execute("alter role jvr_user reset log_statement"); }
  } reset{super};
  db::Session logged(LoginParams(WebLogin::Admin));
  logged.Connect();
  Install(kIn, dir / "in");
  // The offset is taken after the logged session connects, so only statements from the dialog's
  // work are searched.
  const auto logged_from = fs::file_size(logFile);
  auto form = comunits::MakeForm<TfmConfig>(nullptr, QString::fromStdString(target.schema), &logged, Connection());
  form->SetParams(Shown(dir / "logs"));
  form->SetServiceMode(1);
  form->OfferConnectionFile(true);
  ModalScript script;
  script.otherwise = [](QDialog&) { return 1; };
  form->findChild<QPushButton*>("btnGenerateConnectionFile")->click();
  ASSERT_EQ(script.Read().size(), 1u);
  const std::string password = Read(ServiceKind::WebIn, dir / "in").password;
  // Ten characters is the length this test requires of a generated password.
  ASSERT_EQ(password.size(), 10u);
  EXPECT_TRUE(Connects(password));
  const std::string text = jvr::test::ReadFile(logFile).substr(logged_from);
  // Shows that statements really reached the log, so the absence of the password below is
  // meaningful.
  EXPECT_NE(text.find("set_service_password"), std::string::npos) << "every statement is logged";
  EXPECT_EQ(text.find(password), std::string::npos) << "the clear password is in the server log";
}

}  // namespace
}  // namespace jvr::webadmin::test
