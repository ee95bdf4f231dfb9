/*
 * End-to-end tests of package mail against the test mail servers. TSMTPSender sends a file from
 * the work folder's Outbox, and TPop3Gateway or TEMailExchange fetches letters by POP3 and saves
 * their attachments into a sharing folder. The fixture takes a MailboxLock, empties the mailbox
 * and creates fresh folders; it holds the lock until TearDown. Letters reach the mailbox either
 * through the SMTP gateway (SendRaw) or written straight into the maildir (DeliverRaw) when no
 * sender makes them. Checks then look at files, the mailbox count and exact log lines.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exchange/common/mail/AcceptedLetters.h"
#include "exchange/common/mail/EMailExchange.h"
#include "exchange/common/mail/Pop3Gateway.h"
#include "exchange/common/mail/SignedSubject.h"
#include "exchange/common/mail/SmtpGateway.h"
#include "exchange/common/mail/SmtpSender.h"
#include "tests/exchange/common/mail/MailTestSupport.h"
#include "tests/exchange/common/mail/RawLetter.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

namespace fs = std::filesystem;

// The same key goes into the sender config, MakeSignedSubject and every receiver, so letters made
// here pass the subject check.
constexpr std::string_view kKey = "MailKey987";
const std::string kPackage = "JVRYDExport_0000101_20140901120000123.zip";

// Byte i is (i*31+7) mod 256, so i=0 gives 7 and i=1 gives 38. Since 31 is odd, each run of 256
// bytes holds every byte value once, so binary content must survive encoding intact.
std::string PackageBytes() {
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 31 + 7) % 256);
  return bytes;
}

class PackageMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lock is taken before EmptyMailbox, so both the emptying and the test body run under it.
    lock_ = std::make_unique<MailboxLock>();
    EmptyMailbox();
    // The sender reads packages from Outbox and, once one is sent, moves it to Back in the same
    // work folder.
    fs::create_directories(work.path() / "Outbox");
    fs::create_directories(sharing.path());
  }

  mail::TSMTPSender::Config SenderConfig() const {
    mail::TSMTPSender::Config c;
    c.smtp = TestSmtp();
    c.sender = "ydout@jvr.test";
    c.workFolder = work.path();
    c.subjectPrefix = "YDExport";
    c.subjectKey = std::string(kKey);
    return c;
  }

  // Sends one letter through a bare gateway (for subjects and names our sender never makes).
  void SendRaw(const std::string& subject, const std::vector<std::pair<std::string, std::string>>& files) {
    // AddAttachment takes a path, so each attachment is first written to a file in a temporary
    // folder.
    TempDir dir;
    auto letter = std::make_unique<mail::TLetter>();
    letter->SetFrom("ydout@jvr.test");
    letter->SetRecipient(TestMailServers().pop3Address);
    letter->SetSubject(subject);
    for (const auto& [name, data] : files) {
      WriteFile(dir / name, data);
      letter->AddAttachment((dir / name).string());
    }
    mail::TSmtpGateway gateway(TestSmtp());
    bool sent = false;
    gateway.SetSentCallback([&](mail::TLetter&) { sent = true; });
    gateway.AddLetter(std::move(letter));
    gateway.Start();
    // Join returning true only means the gateway finished within 60 s; the sent flag set by the
    // callback confirms that the letter itself went out.
    ASSERT_TRUE(gateway.Join(std::chrono::seconds(60)));
    ASSERT_TRUE(sent);
  }

  // Puts a letter whose attachment has the given name straight into the mailbox: no sender of
  // ours writes such a name, so the letter is made here and handed to the mailbox as Postfix would.
  void DeliverWithName(const std::string& subject, const std::string& attachmentName) {
    DeliverRaw(MakeRawLetter(subject, {{attachmentName, "data"}}));
  }

  void DeliverRaw(const std::string& raw) {
    const fs::path maildir = TestMailServers().maildir;
    // A static counter, together with the time and pid, keeps two deliveries in the same second
    // from the same process under distinct file names.
    static int counter = 0;
    const std::string name = std::to_string(::time(nullptr)) + ".jvrtest" + std::to_string(::getpid()) + "_" +
                             std::to_string(++counter) + ".localhost";
    // The letter is written under tmp and then renamed into new, so a reader of new never sees a
    // half-written file. It is chowned to the maildir's owner first so that the mail server can
    // read and delete it.
    WriteFile(maildir / "tmp" / name, raw);
    const struct stat box = [&] {
      struct stat st {};
      ::stat(maildir.c_str(), &st);
      return st;
    }();
    ASSERT_EQ(::chown((maildir / "tmp" / name).c_str(), box.st_uid, box.st_gid), 0);
    fs::rename(maildir / "tmp" / name, maildir / "new" / name);
  }

  std::unique_ptr<mail::TPop3Gateway> Receiver() {
    return std::make_unique<mail::TPop3Gateway>(sharing.path(), TestPop3(), std::string(kKey), log.Callback());
  }

  // Every letter built with this helper shares one signed subject; the already-accepted test
  // relies on that.
  std::string Subject() const { return mail::MakeSignedSubject("YDExport", 1, 1, kKey); }

  // Releasing the lock here lets the next test that needs the mailbox go ahead.
  void TearDown() override { lock_.reset(); }

  std::unique_ptr<MailboxLock> lock_;
  TempDir work{"jvr-mail-work"};
  TempDir sharing{"jvr-mail-sharing"};
  LogLines log;
};

TEST_F(PackageMailTest, APackageLetterTravelsFromSenderToTheSharingFolder) {
  const fs::path file = work.path() / "Outbox" / kPackage;
  WriteFile(file, PackageBytes());
  LogLines senderLog;
  {
    mail::TSMTPSender sender(SenderConfig(), senderLog.Callback());
    auto result = sender.SendPackage(file.string(), TestMailServers().pop3Address, 1, 1,
                                     "JVRYDExport_0000101_20140901120000123.xml");
    const auto report = result->Wait(std::chrono::seconds(60));
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->outcome, mail::SendOutcome::Sent) << senderLog.Joined();
  }
  // A sent package leaves Outbox and lands byte-for-byte in Back.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadFile(work.path() / "Back" / kPackage), PackageBytes());
  EXPECT_TRUE(senderLog.Has("vSmtpGatewayThread create"));
  EXPECT_TRUE(senderLog.Has("Mail sent to the address: " + TestMailServers().pop3Address));
  EXPECT_TRUE(
      senderLog.Has("JVRYDExport_0000101_20140901120000123.xml package has been successfully sent to the address " +
                    TestMailServers().pop3Address));
  EXPECT_TRUE(senderLog.Has("File " + kPackage + " moved to " + (work.path() / "Back").string()));

  // SMTP delivery finishes asynchronously, so the test waits for the letter to reach the mailbox
  // before it receives.
  ASSERT_TRUE(WaitForMailboxCount(1));
  auto receiver = Receiver();
  EXPECT_TRUE(receiver->Receive("YDExport")) << log.Joined();
  EXPECT_EQ(ReadFile(sharing.path() / kPackage), PackageBytes());
  EXPECT_EQ(MailboxCount(), 0) << log.Joined();
  EXPECT_TRUE(log.Has("Count of letters: 1"));
  EXPECT_TRUE(log.Has("This letter contain data for import"));
  EXPECT_TRUE(log.Has("  From:   ydout@jvr.test <ydout@jvr.test>"));
  EXPECT_TRUE(log.Has("    File formed: " + (sharing.path() / kPackage).string()));
  EXPECT_TRUE(log.Has("    POP3: Letter was deleted from server. Attachment saved."));
  EXPECT_TRUE(log.Has("Total received 1."));
}

TEST_F(PackageMailTest, ALetterWithAForgedOrForeignSubjectIsLeftAlone) {
  std::string forged = Subject();
  // Flipping the last character between '0' and '1' breaks the signature. The second letter is
  // signed correctly but carries another prefix. Neither may be saved, and both stay on the
  // server.
  forged.back() = forged.back() == '0' ? '1' : '0';
  SendRaw(forged, {{kPackage, "x"}});
  SendRaw(mail::MakeSignedSubject("WebExport", 1, 1, kKey), {{kPackage, "x"}});
  ASSERT_TRUE(WaitForMailboxCount(2));
  auto receiver = Receiver();
  EXPECT_FALSE(receiver->Receive("YDExport"));
  EXPECT_EQ(MailboxCount(), 2);
  EXPECT_TRUE(fs::is_empty(sharing.path()));
  EXPECT_TRUE(log.Has("Subject of letter # 1 : \"" + forged + "\""));
  EXPECT_FALSE(log.Has("This letter contain data for import"));
}

TEST_F(PackageMailTest, AHostileAttachmentNameSavesNothingOfTheLetter) {
  const std::string subject = Subject();
  // The name climbs out of the sharing folder. The whole letter is refused and kept on the server,
  // and nothing appears at the path it names, yet Receive still returns true.
  DeliverWithName(subject, "../../tmp/JVRYDExport_0000101_20140901120000999.zip");
  auto receiver = Receiver();
  EXPECT_TRUE(receiver->Receive("YDExport"));
  EXPECT_TRUE(fs::is_empty(sharing.path()));
  EXPECT_FALSE(fs::exists(sharing.path().parent_path() / "tmp"));
  EXPECT_EQ(MailboxCount(), 1);
  EXPECT_TRUE(
      log.Has("Error: Attachment name refused: \"../../tmp/JVRYDExport_0000101_20140901120000999.zip\" (letter # 1)"))
      << log.Joined();
  EXPECT_TRUE(log.Has("    POP3: Saved 0 of 1 message attachments. Not saved files keeped on mail server."));
}

TEST_F(PackageMailTest, OneBadNameAmongTwoSavesNeitherFile) {
  // "notes.txt" is not of the package form; one refused name keeps the whole letter, good package
  // included, on the server.
  SendRaw(Subject(), {{kPackage, "good"}, {"notes.txt", "bad"}});
  ASSERT_TRUE(WaitForMailboxCount(1));
  auto receiver = Receiver();
  receiver->Receive("YDExport");
  EXPECT_TRUE(fs::is_empty(sharing.path()));
  EXPECT_EQ(MailboxCount(), 1);
  EXPECT_TRUE(log.Has("    POP3: Saved 0 of 2 message attachments. Not saved files keeped on mail server."));
}

TEST_F(PackageMailTest, AnExistingFileIsNeverOverwrittenAndTheLetterWaitsForTheNextPass) {
  SendRaw(Subject(), {{kPackage, "new"}});
  ASSERT_TRUE(WaitForMailboxCount(1));
  // A file of the same name is already waiting. The receiver keeps the old file and leaves the
  // letter; once the file is removed, a second Receive on the same object saves the letter and
  // deletes it.
  WriteFile(sharing.path() / kPackage, "old");
  auto receiver = Receiver();
  receiver->Receive("YDExport");
  EXPECT_EQ(ReadFile(sharing.path() / kPackage), "old");
  EXPECT_EQ(MailboxCount(), 1);
  EXPECT_TRUE(log.Has("Error: File already exists: " + (sharing.path() / kPackage).string() + " (letter # 1)"))
      << log.Joined();

  fs::remove(sharing.path() / kPackage);
  EXPECT_TRUE(receiver->Receive("YDExport"));
  EXPECT_EQ(ReadFile(sharing.path() / kPackage), "new");
  EXPECT_EQ(MailboxCount(), 0);
  // Exactly one entry shows that the failed first pass left no stray file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(sharing.path()), fs::directory_iterator()), 1);
}

TEST_F(PackageMailTest, ALetterWhoseSubjectWasAlreadyAcceptedIsDeletedWithoutSaving) {
  const std::string subject = Subject();
  SendRaw(subject, {{kPackage, "first"}});
  // Both letters carry one signed subject. The first is saved; the second is deleted without
  // saving its attachment, even though the file name differs.
  SendRaw(subject, {{"JVRYDExport_0000101_20140901120000124.zip", "second"}});
  ASSERT_TRUE(WaitForMailboxCount(2));
  auto receiver = Receiver();
  EXPECT_TRUE(receiver->Receive("YDExport"));
  EXPECT_EQ(MailboxCount(), 0) << log.Joined();
  EXPECT_TRUE(fs::exists(sharing.path() / kPackage));
  EXPECT_FALSE(fs::exists(sharing.path() / "JVRYDExport_0000101_20140901120000124.zip"));
  EXPECT_TRUE(log.Has("    POP3: Letter already received was deleted."));
  EXPECT_TRUE(log.Has("Total received 1."));
}

TEST_F(PackageMailTest, TheMailExchangeReceivesOverStartTls) {
  SendRaw(Subject(), {{kPackage, "via exchange"}});
  ASSERT_TRUE(WaitForMailboxCount(1));
  // StartTls settings point at the POP3 STARTTLS port; lastResult reports how the single pass
  // ended.
  mail::TEMailExchange exchange(sharing.path(), TestPop3(mail::TlsMode::StartTls), std::string(kKey), log.Callback());
  exchange.DoExchange();
  EXPECT_TRUE(exchange.lastResult()) << log.Joined();
  EXPECT_EQ(ReadFile(sharing.path() / kPackage), "via exchange");
  EXPECT_EQ(MailboxCount(), 0);
}

TEST_F(PackageMailTest, AnUndecodableLetterIsLeftOnTheServerAndTheLettersAroundItAreReceived) {
  // Undecodable letters sit on both sides of a good one. Each is logged and left in place, while
  // the letter between them is saved and deleted, so the count goes from 3 to 2.
  DeliverRaw(MakeUndecodableLetter(Subject(), "JVRYDExport_0000101_20140901120000001.zip"));
  DeliverRaw(MakeRawLetter(Subject(), {{kPackage, "good"}}));
  DeliverRaw(MakeUndecodableLetter(Subject(), "JVRYDExport_0000101_20140901120000002.zip"));
  ASSERT_EQ(MailboxCount(), 3);
  auto receiver = Receiver();
  EXPECT_TRUE(receiver->Receive("YDExport")) << log.Joined();
  EXPECT_EQ(ReadFile(sharing.path() / kPackage), "good");
  EXPECT_EQ(std::distance(fs::directory_iterator(sharing.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(MailboxCount(), 2) << log.Joined();
  const auto lines = log.Lines();
  const auto refused = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("cannot be received (No encoder available: 'x-jvr-unknown'.); it stays on the server") !=
           std::string::npos;
  });
  EXPECT_EQ(refused, 2) << log.Joined();
  EXPECT_TRUE(log.Has("Total received 1.")) << log.Joined();
}

TEST_F(PackageMailTest, ALetterWhoseDeletionWasLostIsNotSavedAgainByTheNextPass) {
  // Put straight into the mailbox: this process must not have used the resolver before the fork
  // (the child's asynchronous name lookup would wait for the parent's helper threads). CTest runs
  // every case in a process of its own.
  DeliverRaw(MakeRawLetter(Subject(), {{kPackage, "once"}}));
  ASSERT_EQ(MailboxCount(), 1);
  // The accepted-letters file lives in the work folder and is passed to every exchange below, so a
  // later pass can learn what an earlier, killed pass already saved.
  const fs::path accepted = mail::AcceptedLetters::FileIn(work.path(), "YDExport");
  // The first pass dies after deleting the letter, before the closing QUIT: the server keeps it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child dies with _exit on the line logged right after the deletion, so the session ends
    // without QUIT. Under POP3, deletions take effect only at QUIT, so the letter stays on the
    // server. Exit code 0 means that line was reached; 1 means DoExchange returned without it.
    const log::LogCallback dieAfterDeleting = [](std::string_view line, log::LogLevel) {
      if (line == "    POP3: Letter was deleted from server. Attachment saved.") ::_exit(0);
    };
    mail::TEMailExchange exchange(sharing.path(), TestPop3(), std::string(kKey), dieAfterDeleting, "YDExport",
                                  accepted);
    exchange.DoExchange();
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Exit status 0 proves the child was cut off at the intended point and not by some other
  // failure.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(MailboxCount(), 1);
  // The sharing-folder thread takes the package away to be imported.
  fs::rename(sharing.path() / kPackage, work.path() / kPackage);

  // The separate mail thread makes a new exchange for every pass.
  mail::TEMailExchange next(sharing.path(), TestPop3(), std::string(kKey), log.Callback(), "YDExport", accepted);
  // The package has already been moved out of the sharing folder, so a file here would mean a
  // second save; the id from the accepted file makes the pass delete the letter instead.
  next.DoExchange();
  EXPECT_FALSE(fs::exists(sharing.path() / kPackage)) << log.Joined();
  EXPECT_EQ(MailboxCount(), 0) << log.Joined();
  EXPECT_TRUE(log.Has("    POP3: Letter already received was deleted.")) << log.Joined();
  // The id is still kept after this pass deletes the letter; only the next pass, which no longer
  // finds it on the server, drops it.
  EXPECT_EQ(mail::AcceptedLetters(accepted).Ids().size(), 1u);

  // Once the server has deleted the letter its id is forgotten.
  mail::TEMailExchange(sharing.path(), TestPop3(), std::string(kKey), log.Callback(), "YDExport", accepted)
      .DoExchange();
  EXPECT_TRUE(mail::AcceptedLetters(accepted).Ids().empty());
}

struct SettingsCase {
  std::string name;
  // Clears one field of otherwise working settings; error is the only log line expected.
  void (*blank)(mail::Pop3Settings&);
  std::string error;
};

// Reuses the package fixture for its lock, folders and log while adding a parameter.
class Pop3SettingsTest : public PackageMailTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(Pop3SettingsTest, AMissingSettingEndsThePassWithItsMessage) {
  mail::Pop3Settings settings = TestPop3();
  GetParam().blank(settings);
  mail::TPop3Gateway gateway(sharing.path(), settings, std::string(kKey), log.Callback());
  EXPECT_FALSE(gateway.Receive("YDExport"));
  // The log holds exactly the settings error and no connection messages.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{GetParam().error});
}

INSTANTIATE_TEST_SUITE_P(Missing, Pop3SettingsTest,
                         ::testing::Values(SettingsCase{"Host", [](mail::Pop3Settings& s) { s.host.clear(); },
                                                        "Error: ERROR on MailRead (Host pop3 is not set)"},
                                           SettingsCase{"User", [](mail::Pop3Settings& s) { s.user.clear(); },
                                                        "Error: ERROR on MailRead (Username is not set)"},
                                           SettingsCase{"Password", [](mail::Pop3Settings& s) { s.password.clear(); },
                                                        "Error: ERROR on MailRead (Password is not set)"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PackageMailTest, AWrongPop3PasswordEndsThePassWithTheServersAnswer) {
  mail::Pop3Settings settings = TestPop3();
  settings.password = "wrong";
  mail::TPop3Gateway gateway(sharing.path(), settings, std::string(kKey), log.Callback());
  EXPECT_FALSE(gateway.Receive("YDExport"));
  // The server's answer appears twice: once in the connection error and once in the MailRead
  // error.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "Error: Error POP3: Unsuccessful connecting to server. Error: \"Authentication error.\"",
                             "Error: ERROR on MailRead (Authentication error.)"}));
}

TEST_F(PackageMailTest, AMissingPackageFileSendsNoLetter) {
  LogLines senderLog;
  mail::TSMTPSender sender(SenderConfig(), senderLog.Callback());
  const std::string missing = (work.path() / "Outbox" / kPackage).string();
  auto result = sender.SendPackage(missing, TestMailServers().pop3Address, 1, 1, "x.xml");
  // Peek does not wait, so a value here shows that SendPackage settled the result itself, with
  // NotSent, before any SMTP work.
  const auto report = result->Peek();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->outcome, mail::SendOutcome::NotSent);
  EXPECT_EQ(report->text, "File " + missing + " does not exist");
  EXPECT_EQ(senderLog.Lines(), std::vector<std::string>{"File " + missing + " does not exist"});
}

TEST_F(PackageMailTest, ARefusedPackageStaysInTheOutbox) {
  const fs::path file = work.path() / "Outbox" / kPackage;
  WriteFile(file, "data");
  LogLines senderLog;
  mail::TSMTPSender sender(SenderConfig(), senderLog.Callback());
  auto result = sender.SendPackage(file.string(), "nobody@jvr.test", 1, 1, "p.xml");
  const auto report = result->Wait(std::chrono::seconds(60));
  ASSERT_TRUE(report.has_value());
  // The server rejects the unknown recipient with 550. The outcome is Refused with that code, the
  // file stays in Outbox, and the refusal is logged both with and without the package details.
  EXPECT_EQ(report->outcome, mail::SendOutcome::Refused);
  EXPECT_EQ(report->code, 550);
  EXPECT_TRUE(fs::exists(file));
  const std::string refusal =
      "550 5.1.1 <nobody@jvr.test>: Recipient address rejected: User unknown in virtual mailbox table";
  EXPECT_TRUE(senderLog.Has("Error: " + refusal + ". Not sent the package: p.xml to the address nobody@jvr.test"))
      << senderLog.Joined();
  EXPECT_TRUE(senderLog.Has("Error: " + refusal));
}

}  // namespace
}  // namespace jvr::test
