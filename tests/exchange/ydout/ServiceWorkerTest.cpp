/*
 * Runs the built YD export service as a child process against the seeded YD test database and
 * checks its exit codes, journal lines, shared archives and the send dates in jvr_out_package. The
 * fixture writes site.ini and Connection.ini into a temporary home folder and stores the service
 * parameters for the YD side. It then starts the executable with --home. Tests poll the journal
 * and the database with WaitUntil, end the process with SIGTERM or SIGKILL and read its exit code.
 * Lock tests start a second home on the same database or end its sessions through PostgreSQL's
 * catalogues. The last test drives the package export and a mail sender in-process, with a login
 * the mail server refuses.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/common/crypto/XorScramble.h"
#include "exchange/common/mail/SmtpSender.h"
#include "exchange/ydout/export/PackageExport.h"
#include "platform/db/Session.h"
#include "platform/service/ExitCodes.h"
#include "platform/service/HostName.h"
#include "tests/exchange/common/shell/UncheckedPass.h"
#include "tests/exchange/ydout/YdTestDatabase.h"
#include "tests/testutils/MailServers.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::ydout {
namespace {

namespace fs = std::filesystem;
using jvr::test::ChildProcess;
using jvr::test::ReadFile;
using jvr::test::WaitUntil;

// Written into site.ini as the archive password, and reused by unzip to test the shared archive.
constexpr const char* kPassword = "service-test-pw";

// JVRYDOutSrvc as the shell runs it, against the seeded YD database.
class YDOutServiceTest : public ::testing::Test {
 protected:
  // Each test starts from freshly seeded rows with no registered packages, so the first export has
  // every seeded row to send.
  void SetUp() override {
    session_ = test::ConnectYd();
    test::SeedAndResetPackages(*session_);
    // Tests that need more sections in site.ini rewrite the whole file before Start.
    jvr::test::WriteFile(home_ / "site.ini", "[SECRETS]\nArchivePasswordYD=" + std::string(kPassword) + "\n");
    // Overwrites any value already in the environment; TearDown unsets it.
    setenv("JVR_SETTINGS", (home_ / "site.ini").c_str(), 1);
    const auto target = jvr::test::TestDatabase(jvr::test::Side::YD);
    jvr::test::WriteConnectionIni(home_.path(), settings::ServiceKind::YDOut, jvr::test::ServerOf(target), target);
    // With RepeatEveryTimeHMS 2 and Interval 1 the service journals "Export interval = 3600 sec";
    // PC_SRV_NAME_YD_OUT is this computer's name.
    params_ = {{"FolderExport", (home_ / "export").string()},
               {"FolderSharing", (home_ / "sharing").string()},
               {"RepeatEveryTimeHMS", "2"},
               {"Interval", "1"},
               {"PC_SRV_NAME_YD_OUT", service::ComputerName()}};
  }
  void TearDown() override {
    // Restores the own-issuer flag of issuer 12345, filial 1, which the OwnIssuer refusal case
    // clears for every issuer.
    session_->ExecuteScript("UPDATE yd_emitent SET is_own = true WHERE emt_id = 12345 AND fll_id = 1");
    unsetenv("JVR_SETTINGS");
  }

  // changes override params_ key by key, so a test passes only the values it differs in; the
  // result is stored before the process starts.
  std::unique_ptr<ChildProcess> Start(const std::map<std::string, std::string>& changes = {}) {
    auto values = params_;
    for (const auto& [k, v] : changes) values[k] = v;
    jvr::test::SetParams(jvr::test::Side::YD, values);
    return StartOn(home_.path());
  }
  // The service on a home folder (the test's, or another one), with the parameters set before.
  std::unique_ptr<ChildProcess> StartOn(const fs::path& home) const {
    // The process's output goes to output.txt in that home, which failed assertions print.
    return std::make_unique<ChildProcess>(JVR_YDOUT_EXE, std::vector<std::string>{"--home", home.string()},
                                          home / "output.txt");
  }

  // The journal's lines without their time stamps.
  std::vector<std::string> Journal() const { return JournalOf(home_.path()); }
  // Reads every file in logs whose name starts with JVRYDOutSrvc_, in the directory's iteration
  // order; a missing logs folder yields an empty list.
  static std::vector<std::string> JournalOf(const fs::path& home) {
    std::vector<std::string> lines;
    if (!fs::is_directory(home / "logs")) return lines;
    for (const auto& e : fs::directory_iterator(home / "logs")) {
      if (!e.path().filename().string().starts_with("JVRYDOutSrvc_")) continue;
      std::istringstream in(ReadFile(e.path()));
      for (std::string line; std::getline(in, line);) {
        // Drops a trailing carriage return so lines from CRLF files compare equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first 15 characters are taken as the time stamp; shorter lines are kept whole.
        lines.push_back(line.size() >= 15 ? line.substr(15) : line);
      }
    }
    return lines;
  }
  bool JournalHas(const std::string& line) const {
    const auto lines = Journal();
    // Matches whole lines only, after the time stamp is cut.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Counts only packages with a send date, not those registered but undelivered.
  int SentPackages() {
    return static_cast<int>(
        session_->Query("select count(*) n from jvr_out_package where date_send is not null").First("N").AsInt());
  }

  // Empty while the sharing folder does not exist.
  std::vector<fs::path> Shared() const {
    std::vector<fs::path> files;
    if (fs::is_directory(home_ / "sharing")) {
      for (const auto& e : fs::directory_iterator(home_ / "sharing")) files.push_back(e.path());
    }
    return files;
  }

  jvr::test::TempDir home_{"ydout-service"};
  std::unique_ptr<db::Session> session_;
  // Base parameters from SetUp; Start merges each test's changes over a copy.
  std::map<std::string, std::string> params_;
};

// While the administration login holds whatever it can of the export lock and the registration's
// key, the service starts, exports and stops.
TEST_F(YDOutServiceTest, ExportsRightAfterStartIntoTheSharedFolderAndStopsDuringTheWait) {
  // Kept alive until the test ends, so the whole run happens while the hold lasts.
  const auto holder = jvr::test::HoldWhatALoginCan(jvr::test::Side::YD);
  auto child = Start({{"IsAutoStart", "1"}});
  ASSERT_TRUE(WaitUntil([&] { return SentPackages() == 1; })) << ReadFile(home_ / "output.txt");
  ASSERT_TRUE(WaitUntil([&] { return JournalHas("-----------------------") && Shared().size() == 1; }));
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(), service::kExitOk);

  const std::vector<fs::path> shared = Shared();
  ASSERT_EQ(shared.size(), 1U);
  EXPECT_EQ(shared[0].extension(), ".zip");
  // unzip -t with the password tests every entry; exit code 0 means each one decrypted and matched
  // its checksum.
  EXPECT_EQ(jvr::test::RunCommand("unzip -q -P " + std::string(kPassword) + " -t '" + shared[0].string() + "'"), 0);
  // Each line must appear exactly as journalled; the interval line follows from the parameters in
  // SetUp.
  for (const char* line :
       {"Connection: ok", "Emitent = 12345 Filial = 1", "Schedule type = 0", "Export interval = 3600 sec",
        "Run after start = 1", "Source data = All", "Client type exchange = All", "Service is stopped"}) {
    EXPECT_TRUE(JournalHas(line)) << line;
  }
  // Still one after the stop, so no second package was sent.
  EXPECT_EQ(SentPackages(), 1);
}

TEST_F(YDOutServiceTest, WithoutRunAfterStartNothingIsExportedBeforeTheFirstInterval) {
  // With auto start off, the first pass waits for the interval, which is longer than the test
  // runs.
  auto child = Start({{"IsAutoStart", "0"}});
  ASSERT_TRUE(WaitUntil([&] { return JournalHas("-----------------------"); })) << ReadFile(home_ / "output.txt");
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(), service::kExitOk);
  EXPECT_TRUE(JournalHas("Service is stopped"));
  // Counts every package row, sent or not: none is even registered.
  EXPECT_EQ(session_->Query("select count(*) n from jvr_out_package").First("N").AsInt(), 0);
}

// A run killed mid-export leaves its archives in the export folder and its outbox: the next start
// removes them with a journal line before it exports anything, and nothing else.
TEST_F(YDOutServiceTest, TheStartAfterAKillClearsWhatTheKilledRunLeftInItsExportFolders) {
  const fs::path exportFolder = home_ / "export";
  // Archives in the export folder and in its Outbox, the two places the start clears.
  const std::vector<fs::path> left{exportFolder / "JVRYDExport_1234501_20261214120000123.zip",
                                   exportFolder / "Outbox" / "JVRYDExport_1234501_20261214120000124.zip.part"};
  // A name outside the archive pattern, and a .part file in the sharing folder, must both survive
  // the start.
  const std::vector<fs::path> others{exportFolder / "notes.txt",
                                     home_ / "sharing" / "JVRYDExport_1234501_20261214120000125.zip.part"};
  for (const auto& file : left) {
    fs::create_directories(file.parent_path());
    jvr::test::WriteFile(file, "left by a killed run");
  }
  for (const auto& file : others) {
    fs::create_directories(file.parent_path());
    jvr::test::WriteFile(file, "not the start's to remove");
  }
  auto child = Start({{"IsAutoStart", "0"}});
  ASSERT_TRUE(WaitUntil([&] { return JournalHas("-----------------------"); })) << ReadFile(home_ / "output.txt");
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(), service::kExitOk);
  for (const auto& file : left) EXPECT_FALSE(fs::exists(file)) << file;
  for (const auto& file : others) EXPECT_TRUE(fs::exists(file)) << file;
  // One journal line per folder, naming the file removed there.
  EXPECT_TRUE(JournalHas("Files an earlier run left unfinished in " + exportFolder.string() +
                         " removed: JVRYDExport_1234501_20261214120000123.zip"));
  EXPECT_TRUE(JournalHas("Files an earlier run left unfinished in " + (exportFolder / "Outbox").string() +
                         " removed: JVRYDExport_1234501_20261214120000124.zip.part"));
}

// An administrator's unit of work left open after changing a client holds the key the package's
// registration waits for: the pass gives up within the lock bound, and journals the line that says
// so once, after the package it was registering.
TEST_F(YDOutServiceTest, AGivenUpLockWaitIsJournalledOnce) {
  // LockWaitSeconds=1 bounds the lock wait, so the pass gives up quickly.
  jvr::test::WriteFile(home_ / "site.ini",
                       "[SECRETS]\nArchivePasswordYD=" + std::string(kPassword) + "\n[LIMITS]\nLockWaitSeconds=1\n");
  db::Session admin(jvr::test::TestConnectParams(jvr::test::YdLogin::Admin));
  admin.Connect();
  // The admin's open transaction keeps the key taken by the call below until Rollback.
  admin.StartTransaction();
  admin.Execute("select jvr_export_out_pack__set_export_to_web(1001, 1, 0, 1)");
  // Counts journal lines that mention a lock timeout anywhere in the line.
  const auto gaveUp = [this] {
    std::size_t n = 0;
    for (const std::string& line : Journal()) n += line.find("lock timeout") != std::string::npos ? 1 : 0;
    return n;
  };
  const auto journal = [this] {
    std::string text;
    for (const std::string& line : Journal()) text += line + "\n";
    return text;
  };
  auto service = Start();
  ASSERT_TRUE(WaitUntil([&] { return gaveUp() >= 1; })) << ReadFile(home_ / "output.txt") << journal();
  service->Signal(SIGTERM);
  EXPECT_EQ(service->Wait(), service::kExitOk);  // the journal is whole once the service ended
  // Rolled back only after the service ended, so the service met the held key for its whole run.
  admin.Rollback();

  EXPECT_EQ(gaveUp(), 1u) << journal();
  const std::vector<std::string> lines = Journal();
  const auto at =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("lock timeout") != l.npos; });
  ASSERT_NE(at, lines.end());
  ASSERT_NE(at, lines.begin());
  // rfind at position 0 is a starts-with test: the line just before the timeout must be the
  // package's error line.
  EXPECT_EQ((at - 1)->rfind("Error: Packageid = ", 0), 0u) << journal();
}

// A second service of the same database (another home folder with a copy of Connection.ini) refuses
// to start while the first one runs, naming the first one's lock session, and leaves the first one's
// files in the export folder and its outbox alone. The server frees the lock when the first one's
// process dies; the second then starts and clears them as an earlier run's.
TEST_F(YDOutServiceTest, ASecondServiceOfTheDatabaseRefusesToStartWhileTheFirstRuns) {
  // A second home folder whose Connection.ini names the same database.
  jvr::test::TempDir secondHome("ydout-second");
  const auto target = jvr::test::TestDatabase(jvr::test::Side::YD);
  jvr::test::WriteConnectionIni(secondHome.path(), settings::ServiceKind::YDOut, jvr::test::ServerOf(target), target);
  auto first = Start({{"IsAutoStart", "0"}});
  ASSERT_TRUE(WaitUntil([&] { return JournalHas("-----------------------"); })) << ReadFile(home_ / "output.txt");
  const fs::path exportFolder = home_ / "export";
  // Created after the first service has started, so its start-up clearing has already run and
  // these count as the running service's work.
  const std::vector<fs::path> working{exportFolder / "JVRYDExport_1234501_20261214120000123.zip.part",
                                      exportFolder / "Outbox" / "JVRYDExport_1234501_20261214120000124.zip"};
  for (const auto& file : working) {
    fs::create_directories(file.parent_path());
    jvr::test::WriteFile(file, "being written by the running service");
  }
  // The expected refusal names the session holding the lock, as read from the database.
  const std::string refusal = "Error! Cannot start service. " +
                              jvr::test::ExportLockHolder(*session_, jvr::test::Side::YD, "JVRYDOutSrvc export lock");

  // The second exits by itself with kExitAlreadyRunning; no signal is sent to it.
  EXPECT_EQ(StartOn(secondHome.path())->Wait(), service::kExitAlreadyRunning);
  const auto refused = JournalOf(secondHome.path());
  EXPECT_NE(std::find(refused.begin(), refused.end(), refusal), refused.end()) << refusal;
  for (const auto& file : working) EXPECT_TRUE(fs::exists(file)) << file;

  first->Signal(SIGKILL);
  // A process killed by a signal is reported as 128 plus the signal number.
  EXPECT_EQ(first->Wait(), 128 + SIGKILL);
  // The second start waits until pg_locks no longer shows the lock, which is once the server has
  // ended the killed process's session.
  ASSERT_TRUE(WaitUntil([&] {
    return session_->Query("select count(*) n from pg_locks where relation = 'jvr_locks.jvr_exporter_lock'::regclass")
               .First("N")
               .AsInt() == 0;
  }));
  auto second = StartOn(secondHome.path());
  ASSERT_TRUE(WaitUntil([&] {
    const auto lines = JournalOf(secondHome.path());
    return std::find(lines.begin(), lines.end(), "-----------------------") != lines.end();
  })) << ReadFile(secondHome / "output.txt");
  second->Signal(SIGTERM);
  EXPECT_EQ(second->Wait(), service::kExitOk);
  // The second's start removed them as an earlier run's leftovers.
  for (const auto& file : working) EXPECT_FALSE(fs::exists(file)) << file;
}

// The lock's session of a running service is ended in the middle of its pass (its lists wait for a
// table another session holds), and a second home of the same database starts: it takes the lock
// and clears the first one's unfinished archive. From then on the first writes nothing: once the
// table is free, its pass stops at its next step (journal lines) instead of publishing, delivering
// or dating its package; only the second's package reaches the sharing folder and is marked sent.
TEST_F(YDOutServiceTest, AServiceThatLostItsLockMidPassWritesNothingAfterAnotherTookIt) {
  jvr::test::TempDir secondHome("ydout-second");
  const auto target = jvr::test::TestDatabase(jvr::test::Side::YD);
  jvr::test::WriteConnectionIni(secondHome.path(), settings::ServiceKind::YDOut, jvr::test::ServerOf(target), target);
  // A separate session holds yd_card exclusively in an open transaction, so any service query that
  // reads it waits.
  auto blocker = test::ConnectYd();
  blocker->StartTransaction();
  blocker->Execute("LOCK TABLE yd_card IN ACCESS EXCLUSIVE MODE");
  // Polls until exactly `sessions` connections named JVRYDOutSrvc wait on a lock; the lock session
  // has another application name and is not counted.
  const auto waitingForTheTable = [this](int sessions) {
    return WaitUntil([&] {
      return session_
                 ->Query(
                     "select count(*) n from pg_stat_activity where wait_event_type = 'Lock' "
                     "and application_name = 'JVRYDOutSrvc'")
                 .First("N")
                 .AsInt() == sessions;
    });
  };

  // Diagnostic text for failed asserts: this database's sessions with user, application, wait type
  // and the first 80 characters of their query, followed by the journal.
  const auto activity = [this] {
    std::string rows;
    for (const db::Row row :
         session_->Query("select usename || ' ' || coalesce(application_name, '') || ' ' || coalesce(wait_event_type, "
                         "'') || ' ' || "
                         "left(query, 80) as r from pg_stat_activity where datname = current_database()"))
      rows += row["R"].AsString() + "\n";
    for (const std::string& line : Journal()) rows += line + "\n";
    return rows;
  };
  auto first = Start({{"IsAutoStart", "1"}});
  // One waiting session means the first service is mid-pass while holding the lock.
  ASSERT_TRUE(waitingForTheTable(1)) << activity();
  const fs::path exportFolder = home_ / "export";
  const auto unfinished = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(exportFolder)) {
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    }
    return names;
  };
  // The single regular file in the export folder is the first's archive being written; the Outbox
  // is a directory and is not listed.
  const std::vector<std::string> firstsArchive = unfinished();
  ASSERT_EQ(firstsArchive.size(), 1U);
  // The package with the lowest reg_no is the first service's.
  const std::string firstPackage =
      session_->Query("select package_id from jvr_out_package order by reg_no limit 1").First("PACKAGE_ID").AsString();

  // Ends the lock session's backend, found by its application name, waiting up to 10000 ms; the
  // service's other session stays connected.
  const db::RowSet ended = session_->Query(
      "select pg_terminate_backend(pid, 10000) as ended from pg_stat_activity where application_name = :app",
      db::Params{{"app", "JVRYDOutSrvc export lock"}});
  ASSERT_EQ(ended.RowCount(), 1);
  auto second = StartOn(secondHome.path());
  const auto secondSays = [&](const std::string& line) {
    return WaitUntil([&] {
      const auto lines = JournalOf(secondHome.path());
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    });
  };
  // The second takes the lock on the same database and schema once the first's lock session is
  // gone.
  ASSERT_TRUE(secondSays("Export lock taken: database \"" + target.dbname + "\" (schema " + target.schema + ")"))
      << ReadFile(secondHome / "output.txt");
  ASSERT_TRUE(
      secondSays("Files an earlier run left unfinished in " + exportFolder.string() + " removed: " + firstsArchive[0]))
      << ReadFile(secondHome / "output.txt");
  // Two waiters: the first's pass and now the second's, both stopped on yd_card.
  ASSERT_TRUE(waitingForTheTable(2)) << ReadFile(secondHome / "output.txt");

  // Freeing the table lets both passes go on.
  blocker->Rollback();
  const std::string guarded = "database \"" + target.dbname + "\" (schema " + target.schema + ")";
  ASSERT_TRUE(WaitUntil([&] {
    // The first finds the lost lock at its next step and journals this instead of publishing.
    return JournalHas("Error: The export lock of " + guarded + " was lost: this pass writes nothing more");
  })) << ReadFile(home_ / "output.txt");
  EXPECT_TRUE(JournalHas("Error: The export lock's session on " + guarded +
                         " was lost; nothing is exported until the lock is taken again"));
  // The one sent package and the one shared archive are the second's.
  ASSERT_TRUE(WaitUntil([&] { return SentPackages() == 1 && Shared().size() == 1; }))
      << ReadFile(secondHome / "output.txt");
  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(), service::kExitOk);
  second->Signal(SIGTERM);
  EXPECT_EQ(second->Wait(), service::kExitOk);

  // The first's package still has no send date.
  EXPECT_EQ(session_
                ->Query("select count(*) n from jvr_out_package where package_id = :id and date_send is null",
                        db::Params{{"id", firstPackage}})
                .First("N")
                .AsInt(),
            1);
  EXPECT_EQ(SentPackages(), 1);
  EXPECT_EQ(Shared().size(), 1U);
  // No unfinished archive is left: the second removed the first's, and its own reached the sharing
  // folder.
  EXPECT_EQ(unfinished(), std::vector<std::string>{});
  // No line in the first home's journal shows a delivery step.
  for (const std::string& line : Journal()) EXPECT_EQ(line.find("Pack and send to"), std::string::npos) << line;
}

// One start the service must refuse: changes are parameter overrides, withoutOwnIssuer clears
// is_own on every issuer first, and line is the expected journal line.
struct Refusal {
  const char* name;
  std::map<std::string, std::string> changes;
  bool withoutOwnIssuer;
  std::string line;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class YDOutServiceRefusalTest : public YDOutServiceTest, public ::testing::WithParamInterface<Refusal> {};

// Each refused start ends by itself with kExitConfig, journals its reason and registers no
// package.
TEST_P(YDOutServiceRefusalTest, ServiceEndsWithTheReasonAndNoPackage) {
  const Refusal& r = GetParam();
  if (r.withoutOwnIssuer) session_->ExecuteScript("UPDATE yd_emitent SET is_own = false");
  auto child = Start(r.changes);
  EXPECT_EQ(child->Wait(), service::kExitConfig);
  EXPECT_TRUE(JournalHas(r.line)) << r.line;
  EXPECT_EQ(session_->Query("select count(*) n from jvr_out_package").First("N").AsInt(), 0);
}

// Parameter cases override one value from SetUp, or two for the time list; OwnIssuer changes only
// the database.
INSTANTIATE_TEST_SUITE_P(
    Cases, YDOutServiceRefusalTest,
    ::testing::Values(
        Refusal{"SourceType", {{"SOURCE_DATA", "3"}}, false, "Error: Not the right source type"},
        Refusal{"ClientType", {{"CLIENT_TYPE_EXPORT", "3"}}, false, "Error: Not the right type of client"},
        Refusal{"IntervalUnit",
                {{"RepeatEveryTimeHMS", "3"}},
                false,
                "Error: Unknown unit of the export interval: RepeatEveryTimeHMS = 3"},
        Refusal{"TimeList",
                {{"ScheduleType", "1"}, {"TimeList", "25:00;x"}},
                false,
                "Error: The time list \"25:00;x\" holds no valid time"},
        Refusal{"OwnIssuer", {}, true, "Error: The own issuer is not set: v_jvr_emitent_params has no row"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(YDOutServiceTest, PackageByMailReachesTheMailboxAndIsMarkedSentAfterTheServerAcceptedIt) {
  // The mailbox is emptied first, so the count below sees only this letter.
  const auto& mail = jvr::test::TestMailServers();
  jvr::test::EmptyMailbox();
  // CAFile under [MAIL] gives the service the test servers' certificate authority.
  jvr::test::WriteFile(home_ / "site.ini", "[SECRETS]\nArchivePasswordYD=" + std::string(kPassword) +
                                               "\n[MAIL]\nCAFile=" + mail.caFile + "\n");
  // TypeChange 1 selects delivery by mail; login and password are stored scrambled with
  // ScrambleToHex, the form the service reads.
  auto child = Start({{"IsAutoStart", "1"},
                      {"TypeChange", "1"},
                      {"SMTPServer", mail.hostName},
                      {"SMTPPort", std::to_string(mail.smtpsPort)},
                      {"SMTPSsl", "1"},
                      {"SMTPUseAuthentication", "1"},
                      {"SMTPLogin", crypto::ScrambleToHex(mail.smtpUser)},
                      {"SMTPPass", crypto::ScrambleToHex(mail.smtpPassword)},
                      {"SMTPSender", "ydout@" + mail.hostName},
                      {"SMTPGet", mail.pop3Address}});
  // A send date, together with the letter in the mailbox, shows that delivery finished.
  ASSERT_TRUE(WaitUntil([&] { return SentPackages() == 1; })) << ReadFile(home_ / "output.txt");
  EXPECT_TRUE(jvr::test::WaitForMailboxCount(1));
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(), service::kExitOk);
  // The mailed archive is kept under Back once the server took the letter.
  ASSERT_TRUE(fs::is_directory(home_ / "export" / "Back"));
  EXPECT_FALSE(fs::is_empty(home_ / "export" / "Back"));
}

// The exporter with a mail sender whose login the server refuses: no send date, the package stays
// to be repeated.
TEST_F(YDOutServiceTest, RefusedLetterLeavesThePackageWithoutSendDateAndNoFile) {
  const auto& mail = jvr::test::TestMailServers();
  // The sender is built directly, outside the service, with implicit TLS on the SMTPS port and a
  // wrong password.
  mail::TSMTPSender::Config config;
  config.smtp.host = mail.hostName;
  config.smtp.port = std::to_string(mail.smtpsPort);
  config.smtp.tls = mail::TlsMode::Implicit;
  config.smtp.auth = mail::SmtpAuth::Login;
  config.smtp.user = mail.smtpUser;
  config.smtp.password = "not-the-password";
  config.smtp.caFile = mail.caFile;
  config.sender = "ydout@" + mail.hostName;
  config.workFolder = home_ / "export";
  std::vector<std::string> journal;
  // Collects every message from the sender and the export; levels are ignored.
  const log::LogCallback log = [&journal](std::string_view m, log::LogLevel) { journal.emplace_back(m); };
  mail::TSMTPSender sender(config, log);

  ExportSettings settings;
  settings.issuer = 12345;
  settings.filial = 1;
  settings.exportFolder = home_ / "export";
  settings.sharingFolder = home_ / "sharing";
  settings.archivePassword = kPassword;
  settings.byMail = true;
  settings.recipient = mail.pop3Address;
  // Created beforehand; the Outbox checked below lies inside it.
  fs::create_directories(settings.exportFolder);
  const ExportContext context{TdmYDOutDataModule(*session_), shell::test::UncheckedPass(), settings, &sender, {}, log};
  TEmitentPackageExport exportJob(context);
  // Runs a single pass in this process; the refused login leaves the package unsent.
  exportJob.Export();
  EXPECT_EQ(SentPackages(), 0);
  EXPECT_NE(
      std::find(journal.begin(), journal.end(),
                "Error: Package " + exportJob.PackageId() + " was not delivered; the next package covers its changes"),
      journal.end());
  // The refused letter's archive does not stay in the outbox.
  EXPECT_TRUE(fs::is_empty(settings.exportFolder / "Outbox"));
  // rfind at position 0 is a starts-with test, since the line goes on with the package and the
  // server's reply.
  EXPECT_TRUE(std::any_of(journal.begin(), journal.end(), [](const std::string& l) {
    return l.rfind("Error: The mail server did not accept package ", 0) == 0;
  }));
}

}  // namespace
}  // namespace jvr::ydout
