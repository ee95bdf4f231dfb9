// The real JVRWebOutSrvc on a home folder of the test's own, against the private web database.
#include <signal.h>

#include <fmt/format.h>

#include "platform/service/ExitCodes.h"
#include "tests/exchange/webout/WebOutFixture.h"
#include "tests/testutils/ServiceTestSupport.h"

namespace jvr::webout::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using jvr::test::ChildProcess;
using jvr::test::WaitUntil;

class WebOutServiceTest : public WebOutFixture {
 protected:
  void SetUp() override {
    WebOutFixture::SetUp();
    home = dir / "home";
    fs::create_directories(home);
    const auto web = jvr::test::TestDatabase(jvr::test::Side::Web);
    jvr::test::WriteConnectionIni(home, settings::ServiceKind::WebOut, jvr::test::ServerOf(web), web);
    auto params = jvr::test::ValidParams(settings::ServiceKind::WebOut, dir.path());
    params["FolderWebExport"] = workFolder.string();
    params["SAVE_TO_BACKUP"] = "0";
    jvr::test::SetParams(jvr::test::Side::Web, params);
    connection.session().Execute(
        fmt::format("UPDATE jvr_emitent SET sharing_folder = '{}' WHERE emitent_id_web IN ({}, {})",
                    sharingFolder.string(), kEmitentA, kEmitentB));
  }
  void TearDown() override {
    // The version view as the schema defines it.
    connection.session().Execute(
        "CREATE OR REPLACE VIEW v_jvr_version_db AS SELECT jvr_utils__get_jvr_web_db_version() AS version, "
        "'JVR exchange schema of the web database'::varchar AS description");
    WebOutFixture::TearDown();
  }

  std::unique_ptr<ChildProcess> Start() { return Start(home, dir / "service.out"); }
  // The service on another home folder of the test's.
  static std::unique_ptr<ChildProcess> Start(const fs::path& serviceHome, const fs::path& output) {
    return std::make_unique<ChildProcess>(JVR_WEBOUT_PROGRAM, std::vector<std::string>{"--home", serviceHome.string()},
                                          output);
  }

  std::string ServiceOutput() const { return OutputOf(home, dir / "service.out"); }
  static std::string OutputOf(const fs::path& serviceHome, const fs::path& output) {
    std::string all;
    std::error_code ec;
    if (fs::exists(output, ec)) all = jvr::test::ReadFile(output);
    for (const auto& e : fs::recursive_directory_iterator(serviceHome, ec)) {
      if (e.path().extension() == ".log") all += jvr::test::ReadFile(e.path());
    }
    return all;
  }

  fs::path home;
};

// A web database of another version, or a version view without a row, ends the confirmation
// thread alone: new data still goes out.
TEST_F(WebOutServiceTest, AnotherDatabaseVersionEndsTheConfirmationThreadAlone) {
  struct Case {
    const char* name;
    const char* view;
  };
  const Case cases[] = {
      {"version 2.9.1.0",
       "SELECT '2.9.1.0'::varchar AS version, 'JVR exchange schema of the web database'::varchar AS description"},
      {"no row",
       "SELECT '2.9.2.0'::varchar AS version, 'JVR exchange schema of the web database'::varchar AS description "
       "WHERE false"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    for (const auto& file : FilesIn(sharingFolder)) fs::remove(sharingFolder / file);
    connection.session().Execute(fmt::format("DELETE FROM jvr_web_out_package WHERE emitent_id_web = {}", kEmitentA));
    fs::remove(dir / "service.out");
    fs::remove_all(home / "logs");  // the journal of the case before
    connection.session().Execute(std::string("CREATE OR REPLACE VIEW v_jvr_version_db AS ") + c.view);
    auto service = Start();
    ASSERT_TRUE(WaitUntil(
        [&] {
          return ServiceOutput().find("Version of the service and the database do not match") != std::string::npos;
        },
        30s))
        << ServiceOutput();

    AddRecharge(kEmitentA, 930800 + n);
    ASSERT_TRUE(WaitUntil([&] { return !FilesIn(sharingFolder).empty(); }, 30s)) << ServiceOutput();
    EXPECT_TRUE(WaitUntil(
        [&] {
          return Count(fmt::format("SELECT count(*) FROM jvr_web_out_package WHERE emitent_id_web = {} AND "
                                   "send_date IS NOT NULL",
                                   kEmitentA)) == 1;
        },
        30s));
    const std::string out = ServiceOutput();
    EXPECT_NE(out.find(" emitters"), std::string::npos) << out;
    EXPECT_NE(out.find("Error: Version of the service and the database do not match"), std::string::npos) << out;

    service->Signal(SIGTERM);
    EXPECT_EQ(service->Wait(60s), 0) << ServiceOutput();
  }
}

// A run killed mid-export leaves its files in its working folders (one a whole archive) and a
// package registered without a send date or a failure mark. The next start removes those files with
// a journal line, touching nothing outside its working folders, and sends the package at once
// instead of an hour later.
TEST_F(WebOutServiceTest, TheStartAfterAKillClearsWhatTheKilledRunLeftAndSendsItsPackageAtOnce) {
  const fs::path outbox = workFolder / "Outbox";
  fs::create_directories(outbox);
  fs::create_directories(workFolder / "Back");
  const std::vector<fs::path> left{workFolder / "JVRWebExport_9300101_20261214120000123.zip",
                                   workFolder / "JVRWebExport_9300101_20261214120000124.zip.part",
                                   outbox / "JVRWebExport_9300101_20261214120000125.zip"};
  const std::vector<fs::path> others{workFolder / "notes.txt",
                                     workFolder / "Back" / "JVRWebExport_9300101_20261214120000100.zip",
                                     sharingFolder / "JVRWebExport_9300101_20261214120000126.zip.part"};
  for (const auto& file : left) jvr::test::WriteFile(file, "PK left by a killed run");
  for (const auto& file : others) jvr::test::WriteFile(file, "not the start's to remove");
  AddRecharge(kEmitentA, 930950);
  connection.session().Execute(
      fmt::format("SELECT jvr_utils__add_entries_to_package('{{WO-KILLED}}', {}, localtimestamp(0))", kEmitentA));

  // The regional administrators' login holds whatever it can of the export lock and the claim key.
  const auto holder = jvr::test::HoldWhatALoginCan(jvr::test::Side::Web);
  auto service = Start();
  ASSERT_TRUE(WaitUntil(
      [&] {
        return Count(
                   "SELECT count(*) FROM jvr_web_out_package WHERE package_id = '{WO-KILLED}' AND send_date IS NOT "
                   "NULL") == 1;
      },
      30s))
      << ServiceOutput();
  service->Signal(SIGTERM);
  EXPECT_EQ(service->Wait(60s), 0) << ServiceOutput();

  for (const auto& file : left) EXPECT_FALSE(fs::exists(file)) << file;
  for (const auto& file : others) EXPECT_TRUE(fs::exists(file)) << file;
  const std::string out = ServiceOutput();
  EXPECT_NE(out.find("Files an earlier run left unfinished in " + workFolder.string() +
                     " removed: JVRWebExport_9300101_20261214120000123.zip, "
                     "JVRWebExport_9300101_20261214120000124.zip.part"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Files an earlier run left unfinished in " + outbox.string() +
                     " removed: JVRWebExport_9300101_20261214120000125.zip"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Packages an earlier run left unfinished, sent again now: {WO-KILLED}"), std::string::npos) << out;
  // The package itself reached the sharing folder, beside the file that was there already.
  EXPECT_EQ(FilesIn(sharingFolder).size(), 2U);
}

// A second service of the same database (another home folder with a copy of Connection.ini) refuses
// to start while the first one runs, naming the first one's lock session, and leaves the first one's
// work alone: its files in the work folder and the outbox, and the package it is making (registered,
// neither sent nor failed). Once the first stopped, the second starts and settles them as an earlier
// run's.
TEST_F(WebOutServiceTest, ASecondServiceOfTheDatabaseRefusesToStartWhileTheFirstRuns) {
  const fs::path secondHome = dir / "second-home";
  fs::create_directories(secondHome);
  const auto web = jvr::test::TestDatabase(jvr::test::Side::Web);
  jvr::test::WriteConnectionIni(secondHome, settings::ServiceKind::WebOut, jvr::test::ServerOf(web), web);

  auto first = Start();
  // The starter's connection and the manager thread's: the start-up step is over.
  ASSERT_TRUE(WaitUntil([&] { return jvr::test::Connections(home / "logs") >= 2; }, 30s)) << ServiceOutput();
  const fs::path outbox = workFolder / "Outbox";
  fs::create_directories(outbox);
  const std::vector<fs::path> working{workFolder / "JVRWebExport_9300101_20261214120000123.zip.part",
                                      workFolder / "JVRWebExport_9300101_20261214120000124.zip",
                                      workFolder / "JVRWebExport_9300101_20261214120000125.dat.4711-0.tmp",
                                      outbox / "JVRWebExport_9300101_20261214120000126.zip"};
  for (const auto& file : working) jvr::test::WriteFile(file, "PK being written by the running service");
  connection.session().Execute(fmt::format(
      "INSERT INTO jvr_web_out_package (package_id, emitent_id_web) VALUES ('{{WO-RUNNING}}', {})", kEmitentA));
  const std::string beingMade =
      "SELECT count(*) FROM jvr_web_out_package WHERE package_id = '{WO-RUNNING}' AND send_date IS NULL AND "
      "delivery_failed = 0";
  const std::string refusal =
      "Error! Cannot start service. " +
      jvr::test::ExportLockHolder(connection.session(), jvr::test::Side::Web, "JVRWebOutSrvc export lock");

  EXPECT_EQ(Start(secondHome, dir / "second.out")->Wait(60s), service::kExitAlreadyRunning);
  const std::string refused = OutputOf(secondHome, dir / "second.out");
  EXPECT_NE(refused.find("] " + refusal + "\r\n"), std::string::npos) << refusal << "\n" << refused;
  for (const auto& file : working) EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_EQ(Count(beingMade), 1);

  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(60s), 0) << ServiceOutput();

  auto restarted = Start(secondHome, dir / "restarted.out");
  ASSERT_TRUE(WaitUntil(
      [&] {
        return OutputOf(secondHome, dir / "restarted.out")
                   .find("Packages an earlier run left unfinished, sent again now: {WO-RUNNING}") != std::string::npos;
      },
      30s))
      << OutputOf(secondHome, dir / "restarted.out");
  restarted->Signal(SIGTERM);
  EXPECT_EQ(restarted->Wait(60s), 0);
  for (const auto& file : working) EXPECT_FALSE(fs::exists(file)) << file;
}

// The export lock's session is lost right after a new package was registered (the pass then waits
// for the emitent's exchange settings, a view another session holds), and no other exporter takes
// the lock. The pass stops at its next step, saying that its package is sent again; the service takes
// the lock again, marks the package, and its next pass sends it, once, instead of an hour later.
TEST_F(WebOutServiceTest, APackageWhosePassLostTheExportLockIsSentByTheNextPass) {
  auto service = Start();
  ASSERT_TRUE(WaitUntil([&] { return jvr::test::Connections(home / "logs") >= 2; }, 30s)) << ServiceOutput();
  auto admin = jvr::test::OpenSuperuserSession(jvr::test::Side::Web);
  auto blocker = jvr::test::OpenSuperuserSession(jvr::test::Side::Web);
  blocker->StartTransaction();
  blocker->Execute("ALTER VIEW v_jvr_emitent_params SET (security_barrier = true)");

  AddRecharge(kEmitentA, 930960);
  // The registered pass waits on the held view; the confirmation thread may wait on it beside it.
  const auto waiting = [&] {
    return Count(fmt::format("SELECT count(*) FROM jvr_web_out_package WHERE emitent_id_web = {}", kEmitentA)) == 1 &&
           admin->Query(
                    "SELECT count(*) AS n FROM pg_stat_activity WHERE application_name = 'JVRWebOutSrvc' AND "
                    "wait_event_type = 'Lock'")
                   .First("N")
                   .AsInt() >= 1;
  };
  ASSERT_TRUE(WaitUntil(waiting, 30s)) << ServiceOutput();
  const std::string id =
      Text(fmt::format("SELECT package_id FROM jvr_web_out_package WHERE emitent_id_web = {}", kEmitentA));
  const db::RowSet ended = admin->Query(
      "SELECT pg_terminate_backend(pid, 10000) AS ended FROM pg_stat_activity WHERE application_name = :app",
      db::Params{{"app", "JVRWebOutSrvc export lock"}});
  ASSERT_EQ(ended.RowCount(), 1);
  blocker->Rollback();

  const std::string sent = fmt::format(
      "SELECT count(*) FROM jvr_web_out_package WHERE package_id = '{}' AND send_date IS NOT NULL AND send_count = 1",
      id);
  ASSERT_TRUE(WaitUntil([&] { return Count(sent) == 1; }, 30s)) << ServiceOutput();
  service->Signal(SIGTERM);
  EXPECT_EQ(service->Wait(60s), 0) << ServiceOutput();

  const auto web = jvr::test::TestDatabase(jvr::test::Side::Web);
  const std::string guarded = "database \"" + web.dbname + "\" (schema " + web.schema + ")";
  const std::string out = ServiceOutput();
  for (const std::string& line :
       {"Error: new data  The export lock of " + guarded + " was lost: this pass writes nothing more; package " + id +
            " is sent at once by whichever exporter holds the lock next",
        "Export lock taken again: " + guarded,
        "Packages left unfinished when the export lock was lost, sent again by the next pass: " + id}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  EXPECT_EQ(FilesIn(sharingFolder).size(), 1U);
  EXPECT_EQ(Count(fmt::format("SELECT count(*) FROM jvr_web_out_package WHERE emitent_id_web = {}", kEmitentA)), 1);
}

// A registration waits its turn on the emitent's claim row, which another session holds, while the
// export lock passes to a second service: the first one's lock session ends, and the second one
// starts and settles what it finds unfinished before the registration commits. The first pass finds
// the lock lost before its registration commits, marks its package and says what becomes of it; the
// second service sends the package at once instead of an hour later, and the first one ends.
TEST_F(WebOutServiceTest, APackageRegisteredWhileAnotherExporterTookTheLockIsSentByIt) {
  const fs::path secondHome = dir / "second-home";
  fs::create_directories(secondHome);
  const auto web = jvr::test::TestDatabase(jvr::test::Side::Web);
  jvr::test::WriteConnectionIni(secondHome, settings::ServiceKind::WebOut, jvr::test::ServerOf(web), web);
  connection.session().Execute(
      fmt::format("INSERT INTO jvr_web_out_claim (emitent_id_web) VALUES ({}) ON CONFLICT DO NOTHING", kEmitentA));

  auto first = Start();
  ASSERT_TRUE(WaitUntil([&] { return jvr::test::Connections(home / "logs") >= 2; }, 30s)) << ServiceOutput();
  auto admin = jvr::test::OpenSuperuserSession(jvr::test::Side::Web);
  auto holder = jvr::test::OpenSuperuserSession(jvr::test::Side::Web);
  holder->StartTransaction();
  holder->Execute(
      fmt::format("SELECT claimed_to FROM jvr_web_out_claim WHERE emitent_id_web = {} FOR UPDATE", kEmitentA));
  AddRecharge(kEmitentA, 930970);
  const auto registrationWaits = [&] {
    return admin
               ->Query(
                   "SELECT count(*) AS n FROM pg_stat_activity WHERE application_name = 'JVRWebOutSrvc' AND "
                   "wait_event_type = 'Lock' AND query ILIKE '%add_entries_to_package%'")
               .First("N")
               .AsInt() == 1;
  };
  ASSERT_TRUE(WaitUntil(registrationWaits, 30s)) << ServiceOutput();
  const db::RowSet ended = admin->Query(
      "SELECT pg_terminate_backend(pid, 10000) AS ended FROM pg_stat_activity WHERE application_name = :app",
      db::Params{{"app", "JVRWebOutSrvc export lock"}});
  ASSERT_EQ(ended.RowCount(), 1);

  auto second = Start(secondHome, dir / "second.out");
  const auto secondOutput = [&] { return OutputOf(secondHome, dir / "second.out"); };
  ASSERT_TRUE(WaitUntil([&] { return jvr::test::Connections(secondHome / "logs") >= 2; }, 30s)) << secondOutput();
  holder->Rollback();

  EXPECT_EQ(first->Wait(60s), service::kExitAlreadyRunning) << ServiceOutput();
  const std::string out = ServiceOutput();
  const std::string lost = "The export lock of database \"" + web.dbname + "\" (schema " + web.schema +
                           ") was lost: this pass writes nothing more; package ";
  const auto at = out.find(lost);
  ASSERT_NE(at, std::string::npos) << out;
  const std::string id = out.substr(at + lost.size(), out.find(' ', at + lost.size()) - at - lost.size());
  EXPECT_NE(out.find(lost + id + " is sent at once by whichever exporter holds the lock next"), std::string::npos)
      << out;

  const std::string sent = fmt::format(
      "SELECT count(*) FROM jvr_web_out_package WHERE package_id = '{}' AND send_date IS NOT NULL AND send_count = 1",
      id);
  EXPECT_TRUE(WaitUntil([&] { return Count(sent) == 1; }, 60s)) << secondOutput();
  // The request went out once, in a package that was sent.
  EXPECT_TRUE(WaitUntil(
      [&] {
        return Count(
                   "SELECT count(*) FROM v_jvr_request_package v JOIN jvr_web_out_package p ON p.package_id = "
                   "v.package_id COLLATE \"C\" "
                   "WHERE v.request_table = 'jvr_dr_request' AND v.request_id = 930970 AND "
                   "p.send_date IS NOT NULL") == 1;
      },
      60s))
      << secondOutput();
  second->Signal(SIGTERM);
  EXPECT_EQ(second->Wait(60s), 0) << secondOutput();
}

// The confirmation thread sends what the web side imported, and marks it only after delivery.
TEST_F(WebOutServiceTest, ConfirmationsOfImportedPackagesGoOutOnce) {
  connection.session().Execute(fmt::format(
      "INSERT INTO jvr_package_import (package_id, emitent_id_web, status, imported_at) VALUES ('{{S-1}}', {}, 1, "
      "localtimestamp(0))",
      kEmitentB));
  auto service = Start();
  ASSERT_TRUE(WaitUntil(
      [&] {
        return Count(fmt::format("SELECT count(*) FROM jvr_package_import WHERE package_id = '{{S-1}}' AND "
                                 "confirm_sent_at IS NOT NULL")) == 1;
      },
      30s))
      << ServiceOutput();
  EXPECT_EQ(FilesIn(sharingFolder).size(), 1U);
  service->Signal(SIGTERM);
  EXPECT_EQ(service->Wait(60s), 0) << ServiceOutput();
  EXPECT_EQ(FilesIn(sharingFolder).size(), 1U) << "a confirmation goes out once";
}

}  // namespace
}  // namespace jvr::webout::test
