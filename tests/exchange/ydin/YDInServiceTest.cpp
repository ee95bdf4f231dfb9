// The real JVRYDInSrvc on a home folder of the test's own, against the private YD database: a
// package dropped into the sharing folder travels into the import folder, is imported and filed
// under "Back"; a stop ends the service cleanly.
#include <signal.h>

#include "exchange/common/crypto/XorScramble.h"
#include "exchange/common/mail/SignedSubject.h"
#include "exchange/common/mail/SmtpSender.h"
#include "tests/exchange/common/mail/MailTestSupport.h"
#include "tests/exchange/ydin/YDInFixture.h"
#include "tests/testutils/ServiceTestSupport.h"

namespace jvr::ydin {
namespace {

using namespace std::chrono_literals;

class YDInService : public YDInFixture {
 protected:
  fs::path home = dir / "home";
  fs::path sharing = dir / "sharing";

  void Prepare(bool sealed) {
    fs::create_directories(home);
    fs::create_directories(sharing);
    const auto yd = jvr::test::TestDatabase(jvr::test::Side::YD);
    jvr::test::WriteConnectionIni(home, settings::ServiceKind::YDIn, jvr::test::ServerOf(yd), yd);
    auto params = jvr::test::ValidParams(settings::ServiceKind::YDIn, dir.path());
    params["FolderSharingYDIn"] = sharing.string();
    params["CFolderYDImport"] = import.string();
    params["EnableImportEncrypt"] = sealed ? "1" : "0";
    params["Pop3EnableYDIn"] = "0";
    jvr::test::SetParams(jvr::test::Side::YD, params);
  }
  std::unique_ptr<jvr::test::ChildProcess> Start() {
    return std::make_unique<jvr::test::ChildProcess>(
        JVR_YDIN_PROGRAM, std::vector<std::string>{"--home", home.string()}, dir / "service.out");
  }
  std::string ServiceOutput() const {
    std::error_code ec;
    std::string all = fs::exists(dir / "service.out", ec) ? jvr::test::ReadFile(dir / "service.out") : "";
    for (const auto& e : fs::recursive_directory_iterator(home, ec)) {
      if (e.path().extension() == ".log") all += jvr::test::ReadFile(e.path());
    }
    return all;
  }
};

TEST_F(YDInService, PackageDroppedIntoTheSharingFolderIsImportedAndFiledUnderBack) {
  for (const bool sealed : {false, true}) {
    SCOPED_TRACE(sealed ? "sealed" : "plain");
    Clean();
    Prepare(sealed);
    const fs::path file = Package(Name(), Name() + ".xml", Xml(sealed ? 7 : 6), sealed, sharing);
    auto service = Start();
    EXPECT_TRUE(jvr::test::WaitUntil([&] { return fs::exists(import / "Back" / file.filename()); }, 60s))
        << ServiceOutput();
    EXPECT_EQ(Stored(), "1");
    service->Signal(SIGTERM);
    EXPECT_EQ(service->Wait(30s), 0) << ServiceOutput();
    fs::remove(import / "Back" / file.filename());
  }
}

// Killed in the middle of an import (its table held by another session), the service imports the
// package exactly once after a restart and files it under "Back".
TEST_F(YDInService, KilledInTheMiddleOfAnImportImportsThePackageOnceAfterARestart) {
  Prepare(false);
  settings::TdmConnection holder;
  (void)ConnectYdTestDatabase(holder);
  holder.session().StartTransaction();
  holder.session().Execute("LOCK TABLE jvr_yd_payment_request IN ACCESS EXCLUSIVE MODE");
  const fs::path file = Package(Name(), Name() + ".xml", Xml(10));
  auto service = Start();
  // Registered in a unit of work of its own, the import itself waits for the held table.
  EXPECT_TRUE(jvr::test::WaitUntil(
      [&] {
        return !connection.session()
                    .Query(
                        "SELECT 1 FROM yd_in_package_receipt WHERE package_id = "
                        "'{7E57D000-0142-4000-8000-000000000010}'")
                    .Empty();
      },
      60s))
      << ServiceOutput();
  service->Signal(SIGKILL);
  EXPECT_EQ(service->Wait(30s), 128 + SIGKILL);
  holder.session().Rollback();
  EXPECT_TRUE(fs::exists(file)) << "the package stays queued";

  service = Start();
  EXPECT_TRUE(jvr::test::WaitUntil([&] { return fs::exists(import / "Back" / file.filename()); }, 60s))
      << ServiceOutput();
  service->Signal(SIGTERM);
  EXPECT_EQ(service->Wait(30s), 0);
  EXPECT_EQ(Stored(), "1");
  // Two attempts at one delivery: one receipt.
  EXPECT_EQ(std::string(connection.session()
                            .Query("SELECT count_receipt || '|' || state FROM yd_in_package_receipt "
                                   "WHERE package_id = '{7E57D000-0142-4000-8000-000000000010}'")[0][0]
                            .Raw()),
            "1|1");
  bool workFolderLeft = false;
  for (const auto& e : fs::directory_iterator(import)) {
    workFolderLeft |= e.path().filename().string().rfind("$Temp_", 0) == 0;
  }
  EXPECT_FALSE(workFolderLeft);
}

// A sealed package mailed as the web-out service mails it travels through the real Postfix and
// Dovecot into the import folder and the YD database; the letter is deleted. A letter for the web
// side and a letter whose attachment is no package of this direction are left on the server, the
// latter journalled.
TEST_F(YDInService, PackageLetterIsReceivedImportedAndDeletedOtherLettersAreLeft) {
  jvr::test::MailboxLock mailbox;
  jvr::test::EmptyMailbox();
  const auto& mail = jvr::test::TestMailServers();
  test::WriteFile(dir / "jvr.ini",
                  "[KEYS]\nKeyStore=" + (dir / "keys").string() + "\n[MAIL]\nCAFile=" + mail.caFile + "\n");
  Prepare(true);
  jvr::test::SetParams(jvr::test::Side::YD, {{"Pop3EnableYDIn", "1"},
                                             {"CIntervalYDInSrvc", "1"},
                                             {"POP3Server", mail.hostName},
                                             {"POP3Port", std::to_string(mail.pop3sPort)},
                                             {"POP3Ssl", "1"},
                                             {"POP3Login", crypto::ScrambleToHex(mail.pop3User)},
                                             {"POP3Pass", crypto::ScrambleToHex(mail.pop3Password)}});
  const fs::path outbox = dir / "outbox";
  fs::create_directories(outbox);
  const fs::path file = Package(Name(), Name() + ".xml", Xml(12), true, outbox);
  const fs::path notes = outbox / "notes.dat";
  test::WriteFile(notes, "not a package");
  int letters = 0;
  const auto send = [&](const fs::path& attachment, std::string_view prefix) {
    mail::TSMTPSender::Config config;
    config.smtp = jvr::test::TestSmtp();
    config.sender = "webout@jvr.test";
    config.workFolder = outbox;
    config.subjectPrefix = std::string(prefix);
    config.backLogStyle = mail::BackLogStyle::NoBlankWithDelimiter;
    mail::TSMTPSender sender(config, {});
    auto result = sender.SendPackage(attachment.string(), mail.pop3Address, self.filial, self.emitent, Name() + ".xml");
    const auto report = result->Wait(std::chrono::seconds(60));
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ(report->outcome, mail::SendOutcome::Sent) << report->text;
    ASSERT_TRUE(jvr::test::WaitForMailboxCount(++letters));
  };
  send(file, mail::kYDExportSubjectPrefix);  // for the web side
  fs::copy_file(outbox / "Back" / file.filename(), file);
  send(notes, mail::kWebExportSubjectPrefix);
  send(file, mail::kWebExportSubjectPrefix);

  auto service = Start();
  EXPECT_TRUE(jvr::test::WaitUntil([&] { return fs::exists(import / "Back" / file.filename()); }, 90s))
      << ServiceOutput();
  EXPECT_EQ(Stored(), "1");
  EXPECT_TRUE(jvr::test::WaitUntil([] { return jvr::test::MailboxCount() == 2; }, 30s)) << "the package letter goes";
  service->Signal(SIGTERM);
  EXPECT_EQ(service->Wait(30s), 0) << ServiceOutput();
  const std::string output = ServiceOutput();
  EXPECT_NE(output.find("Start checking mail"), std::string::npos) << output;
  EXPECT_NE(output.find("Error: Attachment name refused: \"notes.dat\" (letter # "), std::string::npos) << output;
  EXPECT_EQ(jvr::test::MailboxCount(), 2);
  fs::remove(import / "Back" / file.filename());
}

}  // namespace
}  // namespace jvr::ydin
