/*
 * Writes the YD services' Connection.ini files end to end and checks that installed services
 * connect with the password written. Each test installs the import and export programs as
 * process-backend units whose JVR_SETTINGS points at one site file. PlanConnectionFiles picks the
 * files for a mode and homes. WriteConnectionFiles sets a fresh password for kLogin through
 * SetPassword and writes the files. The tests read the files back as the services do and try the
 * password against the database. Failure cases check what ConnectionWriteError reports and what is
 * left on disk. A last test calls the set-password routine directly with logins and verifiers it
 * must refuse.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <set>

#include "admin/common/config/ServiceConnection.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/settings/SiteSettings.h"
#include "platform/svcctl/ProcessBackend.h"
#include "platform/svcctl/SvcManager.h"
#include "tests/admin/common/ConfigTexts.h"
#include "tests/admin/common/Sides.h"
#include "tests/exchange/ydout/YdTestDatabase.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::admincommon {
namespace {

namespace fs = std::filesystem;
using jvr::settings::ServiceKind;
using jvr::test::TempDir;
using namespace jvr::svcctl;

// The services' login of these tests: a member of the schema owner's role, on the list of logins
// whose password the program may set.
constexpr const char* kLogin = "jvr_yd_cfgtest";

// stem names the unit file and lock file, serviceName is the name the backend is queried by, and
// kind picks how Connection.ini is read.
struct Program {
  const char* stem;
  const char* exe;
  const char* serviceName;
  ServiceKind kind;
};
const Program kIn{"JVRYDInSrvc", JVR_YDIN_EXE, "srvJVRYDInSrvc", ServiceKind::YDIn};
const Program kOut{"JVRYDOutSrvc", JVR_YDOUT_EXE, "srvJVRYDOutSrvc", ServiceKind::YDOut};

class ServiceConnectionTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: units and siteFile need dir, and backend needs units.
  TempDir dir{"jvr-ydconfig"};
  fs::path units = dir / "units";
  // The test never writes this file; the services get it through JVR_SETTINGS and PassPhrase reads
  // it, so both take the passphrase from the same settings.
  fs::path siteFile = dir / "no-site.ini";
  ProcessBackend backend{units};
  std::unique_ptr<db::Session> owner = jvr::ydout::test::ConnectYd();
  jvr::test::DatabaseTarget target = jvr::test::TestDatabase(jvr::test::Side::YD);
  // Every unit installed, with its home, so TearDown can stop what is still running.
  std::vector<std::pair<Program, fs::path>> installed;

  void SetUp() override {
    // Can run again: it creates the login only if missing, grants it the target user's role and
    // lists it in service_login, which the set-password routine requires.
    jvr::test::OpenSuperuserSession(jvr::test::Side::YD)
        ->ExecuteScript(std::string("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '") + kLogin +
                        "') THEN CREATE ROLE " + kLogin + " LOGIN; END IF; END $$; GRANT " + target.user + " TO " +
                        kLogin + "; INSERT INTO jvr_service_passwords.service_login (login_name) VALUES ('" + kLogin +
                        "') ON CONFLICT DO NOTHING;");
    fs::create_directories(units);
    std::map<std::string, std::string> params = jvr::test::ValidParams(ServiceKind::YDOut, dir / "work");
    // merge keeps the YDOut value for any key both sets share, since duplicates stay in the source
    // map.
    params.merge(jvr::test::ValidParams(ServiceKind::YDIn, dir / "work"));
    jvr::test::SetParams(jvr::test::Side::YD, params);
    jvr::ydout::test::SeedAndResetPackages(*owner);
  }

  void TearDown() override {
    for (const auto& [p, home] : installed) {
      const auto running = [&, name = p.serviceName] {
        const auto state = backend.Query(name);
        return state && state->status != svsStopped && state->status != svsNotInstalled;
      };
      // A service that is stopped or not installed needs no stop.
      if (!running()) continue;
      // A failed stop is ignored; the wait and kill below still handle a running service.
      try {
        backend.Stop(p.serviceName);
      } catch (const SvcError&) {
      }
      if (jvr::test::WaitUntil([&] { return !running(); }, std::chrono::seconds(30))) continue;
      // After 30 seconds the process holding the service's lock file in its home is killed
      // outright, when a pid is found.
      const pid_t pid = LockHolder(home / ("." + std::string(p.stem) + ".lock"));
      if (pid > 0) ::kill(pid, SIGKILL);
    }
  }

  // Writes a notify-type unit whose program runs with the given home and the shared site file,
  // then returns the parent of the executable path the backend reports for the service; callers
  // use it as the service's home.
  fs::path Install(const Program& p, const fs::path& home) {
    fs::create_directories(home);
    jvr::test::WriteFile(units / (std::string(p.stem) + ".service"),
                         "[Unit]\nDescription=" + std::string(p.stem) +
                             "\n\n[Service]\nType=notify\nEnvironment=JVR_SETTINGS=" + siteFile.string() +
                             "\nExecStart=" + p.exe + " --home " + home.string() +
                             "\nTimeoutStartSec=60\nTimeoutStopSec=60s\n");
    installed.emplace_back(p, home);
    return fs::path(SvcExePath(backend, p.serviceName)).parent_path();
  }

  ServiceConnectionSettings Settings(const fs::path& logs) const {
    ServiceConnectionSettings s;
    s.server = jvr::test::ServerOf(target);
    s.schema = target.schema;
    s.login = kLogin;
    s.logInPath = (logs / "in").string();
    s.logOutPath = (logs / "out").string();
    s.extendedLog = true;
    return s;
  }

  // Each password change opens its own admin session.
  SetPasswordFn SetPassword() {
    return [this](const std::string& login, const std::string& password) {
      db::Session admin(jvr::test::TestConnectParams(jvr::test::YdLogin::Admin));
      admin.Connect();
      SetServicePassword(admin, test::kYdSide, login, password);
    };
  }

  std::string PassPhrase() const { return site::SiteSettings(siteFile).PassPhraseYD(); }

  // Connection.ini as the service reads it.
  settings::TParamsStorage Read(ServiceKind kind, const fs::path& home) const {
    settings::TParamsStorage params(kind);
    EXPECT_TRUE(params.ReadConnectionIni(home, site::SiteSettings(siteFile))) << home;
    return params;
  }

  // Only error code 1017 counts as a refused login; any other database error fails the test as
  // well.
  bool Connects(const std::string& password) const {
    db::Session session(
        db::ConnectParams::ForHost(target.host, target.port, target.dbname, kLogin, password, target.schema));
    try {
      session.Connect();
      return true;
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.oraCode(), 1017) << e.what();
      return false;
    }
  }

  // Restarts the running services (started when stopped) and waits until each journal shows one
  // connection more than before.
  void RestartAndWaitForConnections(const std::vector<std::pair<Program, fs::path>>& services, const fs::path& logs) {
    for (const auto& [p, home] : services) {
      const fs::path journal = logs / (p.kind == ServiceKind::YDIn ? "in" : "out");
      const int before = jvr::test::Connections(journal);
      // A running service is stopped first so that starting it reads the current file.
      if (backend.Query(p.serviceName)->status == svsStarted) {
        ASSERT_TRUE(SvcStop(backend, "", p.serviceName)) << p.stem;
      }
      ASSERT_TRUE(SvcStart(backend, "", p.serviceName)) << p.stem;
      // Each service gets up to 60 seconds to add a connection to its own journal.
      EXPECT_TRUE(
          jvr::test::WaitUntil([&] { return jvr::test::Connections(journal) > before; }, std::chrono::seconds(60)))
          << p.stem << " did not connect; journal:\n"
          << jvr::test::Connections(journal);
    }
  }

  // Lists every entry of a folder, used to show no temporary file is left beside Connection.ini.
  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }
};

// mode 1 is import only, 2 export only and 3 both; shared puts both services in one home.
struct ModeCase {
  const char* name;  // also the folder of the case
  int mode;
  bool shared;
};

TEST_F(ServiceConnectionTest, EachModeWritesItsFilesAndTheServicesConnectWithTheNewPassword) {
  const ModeCase cases[] = {{"import-only", 1, false},
                            {"export-only", 2, false},
                            {"both-one-folder", 3, true},
                            {"both-two-folders", 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = dir / c.name;
    const fs::path logs = base / "logs";
    // Both programs are installed in every case, and a shared case gives them the same yd home.
    const fs::path inHome = Install(kIn, base / (c.shared ? "yd" : "in"));
    const fs::path outHome = Install(kOut, base / (c.shared ? "yd" : "out"));
    std::vector<std::pair<Program, fs::path>> services;
    // Only the services of the mode are restarted and checked.
    if (c.mode != 2) services.emplace_back(kIn, inHome);
    if (c.mode != 1) services.emplace_back(kOut, outHome);

    const auto plan = PlanConnectionFiles(c.mode, inHome, outHome);
    std::vector<fs::path> expected;
    for (const auto& f : plan) expected.push_back(f.path);
    // Two files only for mode 3 with separate homes; both-one-folder gets one file that both
    // services read.
    ASSERT_EQ(plan.size(), c.mode == 3 && !c.shared ? 2u : 1u);

    const auto first = WriteConnectionFiles(test::kYdSide, plan, Settings(logs), SetPassword(), PassPhrase(),
                                            test::kConnectionFileTexts);
    EXPECT_EQ(first, expected);
    // The services first connect with the first password, so the second write replaces a password
    // in use.
    RestartAndWaitForConnections(services, logs);
    const std::string firstPassword = Read(services.front().first.kind, services.front().second).password;

    const auto second = WriteConnectionFiles(test::kYdSide, plan, Settings(logs), SetPassword(), PassPhrase(),
                                             test::kConnectionFileTexts);
    EXPECT_EQ(second, expected);
    std::set<std::string> passwords;
    for (const auto& [p, home] : services) {
      const settings::TParamsStorage read = Read(p.kind, home);
      EXPECT_EQ(read.userName, kLogin);
      EXPECT_EQ(read.schema, target.schema);
      EXPECT_EQ(read.server, jvr::test::ServerOf(target));
      EXPECT_EQ(read.oraHome, 0);
      EXPECT_TRUE(read.extendedLog);
      EXPECT_EQ(read.logFolder, logs / (p.kind == ServiceKind::YDIn ? "in" : "out"));
      // Every case expects a generated password of exactly 10 characters.
      EXPECT_EQ(read.password.size(), 10u);
      passwords.insert(read.password);
      struct stat st {};
      ASSERT_EQ(::stat((home / "Connection.ini").c_str(), &st), 0);
      // Group-readable and private to others.
      EXPECT_EQ(st.st_mode & 0777, 0640u);
      EXPECT_EQ(Names(home).count("Connection.ini"), 1u);
    }
    // One password for every file; the old one is gone.
    ASSERT_EQ(passwords.size(), 1u);
    EXPECT_NE(*passwords.begin(), firstPassword);
    EXPECT_TRUE(Connects(*passwords.begin()));
    // The second write made the first password unusable.
    EXPECT_FALSE(Connects(firstPassword));
    // The shared file names both journals; a file of one service only its own.
    const std::string text = jvr::test::ReadFile(plan.front().path);
    // plan.front() is the import's file unless only export runs; for both-two-folders it has
    // LogInPath and no LogOutPath.
    EXPECT_EQ(text.find("LogInPath=") != std::string::npos, c.mode != 2);
    EXPECT_EQ(text.find("LogOutPath=") != std::string::npos, c.mode == 2 || c.shared);

    // The services must connect again with the new password.
    RestartAndWaitForConnections(services, logs);
    // The units and installed list are cleared so the next case starts fresh and TearDown does not
    // touch stopped services.
    for (const auto& [p, home] : services) ASSERT_TRUE(SvcStop(backend, "", p.serviceName)) << p.stem;
    for (const auto& entry : fs::directory_iterator(units)) fs::remove(entry.path());
    installed.clear();
  }
}

TEST_F(ServiceConnectionTest, AHomeThatCannotTakeTheFileChangesNothing) {
  const fs::path inHome = Install(kIn, dir / "in");
  const fs::path outHome = Install(kOut, dir / "out");
  const auto plan = PlanConnectionFiles(3, inHome, outHome);
  (void)WriteConnectionFiles(test::kYdSide, plan, Settings(dir / "logs"), SetPassword(), PassPhrase(),
                             test::kConnectionFileTexts);
  const std::string inBefore = jvr::test::ReadFile(inHome / "Connection.ini");
  const std::string password = Read(ServiceKind::YDIn, inHome).password;
  ASSERT_TRUE(Connects(password));

  // The export's home is taken by a file: its Connection.ini cannot be written.
  fs::remove_all(outHome);
  // A plain file where the home should be makes the export's write fail with "Not a directory".
  jvr::test::WriteFile(outHome, "not a folder");
  try {
    (void)WriteConnectionFiles(test::kYdSide, plan, Settings(dir / "logs"), SetPassword(), PassPhrase(),
                               test::kConnectionFileTexts);
    ADD_FAILURE() << "the write reported success";
  } catch (const ConnectionWriteError& e) {
    // The failure came before the password was set, so the database password is unchanged too.
    EXPECT_FALSE(e.passwordChanged());
    EXPECT_EQ(std::string(e.what()), "Не удалось записать файл " + (outHome / "Connection.ini").string() +
                                         ": Not a directory. Пароль и файлы подключения не изменены.");
  }
  // The import's file is left byte for byte as it was, with nothing added beside it.
  EXPECT_EQ(jvr::test::ReadFile(inHome / "Connection.ini"), inBefore);
  EXPECT_EQ(Names(inHome), (std::set<std::string>{"Connection.ini"}));
  EXPECT_TRUE(Connects(password));

  // A login that is not one of the services' is refused by the database: nothing changes either.
  fs::remove(outHome);
  fs::create_directories(outHome);
  ServiceConnectionSettings other = Settings(dir / "logs");
  // The target's own user is not listed in service_login, so the database refuses the password
  // change and no file is written.
  other.login = target.user;
  EXPECT_THROW(
      (void)WriteConnectionFiles(test::kYdSide, plan, other, SetPassword(), PassPhrase(), test::kConnectionFileTexts),
      db::DbError);
  EXPECT_EQ(jvr::test::ReadFile(inHome / "Connection.ini"), inBefore);
  EXPECT_EQ(Names(inHome), (std::set<std::string>{"Connection.ini"}));
  EXPECT_TRUE(fs::is_empty(outHome));
  EXPECT_TRUE(Connects(password));
}

// Here the password is set first and the file's move into place fails afterwards.
TEST_F(ServiceConnectionTest, AFileThatCannotTakeItsNameAfterThePasswordChangedIsNamed) {
  const fs::path inHome = Install(kIn, dir / "in");
  const fs::path outHome = Install(kOut, dir / "out");
  // A folder holds the export's file name: the rename fails once the password is set.
  fs::create_directories(outHome / "Connection.ini" / "inside");
  const auto plan = PlanConnectionFiles(3, inHome, outHome);
  try {
    (void)WriteConnectionFiles(test::kYdSide, plan, Settings(dir / "logs"), SetPassword(), PassPhrase(),
                               test::kConnectionFileTexts);
    ADD_FAILURE() << "the write reported success";
  } catch (const ConnectionWriteError& e) {
    // The error says the password changed, so the administrator knows to write the files again.
    EXPECT_TRUE(e.passwordChanged());
    EXPECT_EQ(std::string(e.what()),
              "Пароль службы в БД изменён, но в файле подключения остался старый пароль:\n" +
                  (outHome / "Connection.ini").string() +
                  " (Is a directory)\nСлужба с этим файлом не подключится к БД; сформируйте файл подключения ещё раз.");
  }
  // The other file has the new password, and no temporary file is left.
  EXPECT_TRUE(Connects(Read(ServiceKind::YDIn, inHome).password));
  EXPECT_EQ(Names(inHome), (std::set<std::string>{"Connection.ini"}));
  EXPECT_EQ(Names(outHome), (std::set<std::string>{"Connection.ini"}));
}

// Each case must throw a DbError whose text holds the expected message; a call that succeeds fails
// the test.
TEST(ServicePassword, OnlyAListedLoginTakesOnlyAVerifier) {
  auto session = std::make_unique<db::Session>(jvr::test::TestConnectParams(jvr::test::YdLogin::Admin));
  session->Connect();
  struct Case {
    const char* login;
    const char* verifier;
    const char* message;
  };
  const Case cases[] = {
      {"postgres", "SCRAM-SHA-256$4096:c2FsdA==$c3RvcmVk:c2VydmVy",
       "The login \"postgres\" is not a login of the exchange services"},
      {"jvr_yd_cfgtest\" SUPERUSER --", "SCRAM-SHA-256$4096:c2FsdA==$c3RvcmVk:c2VydmVy",
       "The login \"jvr_yd_cfgtest\" SUPERUSER --\" is not a login of the exchange services"},
      {"jvr_yd_cfgtest", "plain password", "The password must be given as a SCRAM-SHA-256 verifier"},
      {"jvr_yd_cfgtest", "SCRAM-SHA-256$4096:c2FsdA==$c3RvcmVk:c2VydmVy' SUPERUSER",
       "The password must be given as a SCRAM-SHA-256 verifier"},
  };
  // The test login exists and is listed, so the last two cases are refused for their verifier, not
  // their login.
  jvr::test::OpenSuperuserSession(jvr::test::Side::YD)
      ->ExecuteScript(
          "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_yd_cfgtest') THEN CREATE ROLE "
          "jvr_yd_cfgtest LOGIN; END IF; END $$; INSERT INTO jvr_service_passwords.service_login (login_name) "
          "VALUES ('jvr_yd_cfgtest') ON CONFLICT DO NOTHING;");
  for (const auto& c : cases) {
    try {
      session->Call(test::kYdSide.setPasswordRoutine,
                    db::Params{{"P_LOGIN", std::string(c.login)}, {"P_VERIFIER", std::string(c.verifier)}});
      ADD_FAILURE() << c.login << " / " << c.verifier << " was taken";
    } catch (const db::DbError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace jvr::admincommon
