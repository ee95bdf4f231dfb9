/*
 * Runs the real web-in service as a child process against its own home folder and the private web
 * database, and checks that a package reaching it is imported, moved to the import folder's "Back"
 * subfolder and counted by its SERVICE rows. SetUp must write the connection file and parameters
 * before any Start. Each test starts the child, polls with WaitUntil and stops it with SIGTERM,
 * expecting exit code 0. One test kills an import that a locked table holds still, then restarts
 * the service to check it is imported exactly once. A parameterised suite repeats the mail path on
 * the package thread and on a separate mail thread.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <signal.h>

#include "exchange/common/crypto/XorScramble.h"
#include "exchange/common/mail/SmtpSender.h"
#include "exchange/common/settings/TdmConnection.h"
#include "platform/service/ExitCodes.h"
#include "tests/exchange/common/mail/MailTestSupport.h"
#include "tests/exchange/webin/WebInFixture.h"
#include "tests/testutils/ServiceTestSupport.h"

namespace jvr::webin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using jvr::test::ChildProcess;
using jvr::test::WaitUntil;

// The real JVRWebInSrvc on a home folder of the test's own, against the private web database.
class WebInServiceTest : public WebInFixture {
 protected:
  void SetUp() override {
    // The base SetUp must run first: dir, sharingFolder, importFolder and keyStore come from it,
    // and the parameters below point the service at those same folders, where the tests put their
    // packages.
    WebInFixture::SetUp();
    home = dir / "home";
    fs::create_directories(home);
    const auto web = jvr::test::TestDatabase(jvr::test::Side::Web);
    jvr::test::WriteConnectionIni(home, settings::ServiceKind::WebIn, jvr::test::ServerOf(web), web);
    auto params = jvr::test::ValidParams(settings::ServiceKind::WebIn, dir.path());
    params["FolderSharing"] = sharingFolder.string();
    params["FolderWebImport"] = importFolder.string();
    jvr::test::SetParams(jvr::test::Side::Web, params);
  }

  std::unique_ptr<ChildProcess> Start() {
    // Each call launches a new process. The returned object's Signal and Wait are how a test stops
    // it and reads its exit code.
    return std::make_unique<ChildProcess>(JVR_WEBIN_PROGRAM, std::vector<std::string>{"--home", home.string()},
                                          dir / "service.out");
  }

  // The service's journal files and its terminal output, for failure messages.
  std::string ServiceOutput() const {
    std::string all = jvr::test::ReadFile(dir / "service.out");
    // The error_code overload keeps a missing or unreadable home folder from throwing while a
    // failure message is being built; the output then holds only service.out.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(home, ec)) {
      if (e.path().extension() == ".log") all += jvr::test::ReadFile(e.path());
    }
    return all;
  }

  static std::string MailboxSubjects() {
    std::string all;
    for (const auto& letter : jvr::test::MailboxFiles()) {
      const std::string text = jvr::test::ReadFile(letter);
      // Only the line from "Subject:" to the next newline is kept; with no newline after it, the
      // length is npos minus the offset, so substr takes the rest of the text.
      const auto at = text.find("Subject:");
      all += "letter " + letter.filename().string() + ": " +
             (at == std::string::npos ? "(no subject)" : text.substr(at, text.find('\n', at) - at)) + "\n";
    }
    return all;
  }

  long long ServicesOf(int emitent) {
    // Service rows carry the issuer's web id, not its number, so the join through jvr_emitent lets
    // the count be made by issuer number.
    return Count(
        fmt::format("SELECT count(*) c FROM jvr_web_service s JOIN jvr_emitent e "
                    "ON e.emitent_id_web = s.emitent_web_id WHERE e.emitent_num_owner = {}",
                    emitent));
  }

  fs::path home;
};

TEST_F(WebInServiceTest, PackageDroppedIntoTheSharingFolderEndsUnderBackWithItsRows) {
  RegisterEmitent(kEmitent, true);
  const fs::path file = MakePackage({.services = 5, .encrypt = true}, sharingFolder);
  auto service = Start();
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(importFolder / "Back" / file.filename()); }, 60s)) << ServiceOutput();
  EXPECT_EQ(ServicesOf(kEmitent), 5);
  EXPECT_EQ(OrderListStatus(importFolder / file.filename()), "(none)");
  service->Signal(SIGTERM);
  EXPECT_EQ(service->Wait(30s), 0);
}

TEST_F(WebInServiceTest, ImportKilledHalfwayIsImportedExactlyOnceAfterTheRestart) {
  RegisterEmitent(kEmitent, true);
  const fs::path file = MakePackage({.services = 40, .encrypt = true}, sharingFolder);

  // Another session holds a table the import writes to, so the import stands still half done.
  auto blocker = LockTable("jvr_web_service");

  auto service = Start();
  const auto waitingImport = [&] {
    return Count(
               "SELECT count(*) c FROM pg_stat_activity WHERE application_name = 'JVRWebInSrvc' "
               "AND wait_event_type = 'Lock'") > 0;
  };
  // The service's session showing a Lock wait proves the import has started and is blocked, so the
  // kill lands halfway through.
  ASSERT_TRUE(WaitUntil(waitingImport, 60s)) << ServiceOutput();
  service->Signal(SIGKILL);
  // The child is expected to report a kill by a signal as 128 plus the signal number, 137 for
  // SIGKILL.
  EXPECT_EQ(service->Wait(30s), 128 + SIGKILL);
  blocker->session().Rollback();
  // No rows after the lock is released show that the killed import's transaction left nothing
  // committed.
  EXPECT_EQ(ServicesOf(kEmitent), 0);
  EXPECT_FALSE(fs::exists(importFolder / "Back" / file.filename()));

  auto again = Start();
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(importFolder / "Back" / file.filename()); }, 60s)) << ServiceOutput();
  EXPECT_EQ(ServicesOf(kEmitent), 40);
  // Exactly one import row with status 1 for the issuer shows the restart did not record the
  // package twice.
  EXPECT_EQ(Count(fmt::format("SELECT count(*) c FROM jvr_package_import p JOIN jvr_emitent e ON "
                              "e.emitent_id_web = p.emitent_id_web WHERE e.emitent_num_owner = {} AND p.status = 1",
                              kEmitent)),
            1);
  again->Signal(SIGTERM);
  EXPECT_EQ(again->Wait(30s), 0);
}

TEST_F(WebInServiceTest, ThreadThatCannotStartEndsTheService) {
  // The import folder cannot be made: a file stands where its parent folder should be.
  jvr::test::WriteFile(dir / "blocked", "a file");
  auto params = jvr::test::ValidParams(settings::ServiceKind::WebIn, dir.path());
  params["FolderSharing"] = sharingFolder.string();
  // dir/blocked is a file, so creating dir/blocked/import fails; the service must exit with the
  // configuration code and journal the folder it could not make.
  params["FolderWebImport"] = (dir / "blocked" / "import").string();
  jvr::test::SetParams(jvr::test::Side::Web, params);
  auto service = Start();
  EXPECT_EQ(service->Wait(60s), service::kExitConfig) << ServiceOutput();
  EXPECT_NE(ServiceOutput().find("Error: Cannot create folder " + (dir / "blocked" / "import").string() + ": "),
            std::string::npos)
      << ServiceOutput();
}

// The same package by mail: a signed letter to the POP3 mailbox, received by the package thread or
// by the separate mail thread.
class WebInMailTest : public WebInServiceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WebInMailTest, PackageLetterIsReceivedSavedAndImported) {
  const bool separateThread = GetParam();
  const auto& mail = jvr::test::TestMailServers();
  jvr::test::EmptyMailbox();
  // The key store lets the service decrypt the package, and the CA file lets it check the mail
  // server's TLS certificate.
  jvr::test::WriteFile(dir / "jvr.ini",
                       "[KEYS]\nKeyStore=" + keyStore.string() + "\n[MAIL]\nCAFile=" + mail.caFile + "\n");
  jvr::test::SetParams(jvr::test::Side::Web, {{"Pop3Enable", "1"},
                                              {"CheckEmailThreadSeparate", separateThread ? "1" : "0"},
                                              {"IntervalWebInSrvc", "1"},
                                              {"POP3Server", mail.hostName},
                                              {"POP3Port", std::to_string(mail.pop3sPort)},
                                              {"POP3Ssl", "1"},
                                              {"POP3Login", crypto::ScrambleToHex(mail.pop3User)},
                                              {"POP3Pass", crypto::ScrambleToHex(mail.pop3Password)}});
  RegisterEmitent(kEmitent, true);
  const fs::path outbox = dir / "outbox";
  fs::create_directories(outbox);
  const fs::path file = MakePackage({.services = 4, .encrypt = true}, outbox);
  {
    mail::TSMTPSender::Config config;
    config.smtp = jvr::test::TestSmtp();
    config.sender = "ydout@jvr.test";
    config.workFolder = outbox;
    mail::TSMTPSender sender(config, {});
    auto result = sender.SendPackage(file.string(), mail.pop3Address, kFilial, kEmitent,
                                     file.filename().replace_extension(".xml").string());
    const auto report = result->Wait(std::chrono::seconds(60));
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ(report->outcome, mail::SendOutcome::Sent) << report->text;
  }
  // The letter must be in the mailbox before the service starts, or the wait below could time out
  // while the letter is still in transit.
  ASSERT_TRUE(jvr::test::WaitForMailboxCount(1));

  auto service = Start();
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(importFolder / "Back" / file.filename()); }, 90s))
      << ServiceOutput() << MailboxSubjects();
  EXPECT_EQ(ServicesOf(kEmitent), 4);
  // An empty mailbox afterwards shows the service deleted the letter it imported.
  EXPECT_TRUE(WaitUntil([] { return jvr::test::MailboxCount() == 0; }, 30s)) << "the letter is deleted";
  service->Signal(SIGTERM);
  EXPECT_EQ(service->Wait(30s), 0);
}

// The name generator gives each parameter value a readable suffix in place of the default index.
INSTANTIATE_TEST_SUITE_P(Threads, WebInMailTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SeparateMailThread" : "PackageThread"; });

}  // namespace
}  // namespace jvr::webin::test
