// Web-out packages mailed through the real loopback Postfix into the Dovecot mailbox.
#include <functional>
#include <regex>

#include <fmt/format.h>

#include "exchange/common/mail/SignedSubject.h"
#include "exchange/common/mail/SmtpSender.h"
#include "platform/settings/SiteSettings.h"
#include "tests/exchange/common/mail/MailTestSupport.h"
#include "tests/exchange/webout/WebOutFixture.h"

namespace jvr::webout::test {
namespace {

namespace fs = std::filesystem;

// The Subject header of a letter: continuation lines unfolded, "Q" encoded words decoded.
std::string SubjectOf(const std::string& letter) {
  // The header is found only after a newline, so a letter without a "Subject: " line yields an
  // empty string.
  const auto at = letter.find("\nSubject: ");
  if (at == std::string::npos) return {};
  std::string header;
  // Starts right after the newline and "Subject: ", which are 10 characters together.
  for (std::size_t p = at + 10;;) {
    const std::size_t end = letter.find('\n', p);
    // When no newline is left, end is npos and substr takes the rest of the letter.
    std::string line = letter.substr(p, end - p);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    header += line;
    // A following line that starts with a space or tab continues the header and is appended with
    // that whitespace kept; any other line ends it.
    if (end == std::string::npos || (letter[end + 1] != ' ' && letter[end + 1] != '\t')) break;
    p = end + 1;
  }
  std::string subject;
  // Group 1 is the payload of a Q encoded word (the charset is ignored), group 2 a run of plain
  // text. Whitespace and lone '=' match neither, so they are dropped: "=?UTF-8?Q?a?= b" gives
  // "ab".
  const std::regex word("=\\?[^?]+\\?[Qq]\\?([^?]*)\\?=|([^=\\s]+)");
  for (auto it = std::sregex_iterator(header.begin(), header.end(), word); it != std::sregex_iterator(); ++it) {
    if ((*it)[2].matched) {
      subject += (*it)[2];
      continue;
    }
    const std::string q = (*it)[1];
    for (std::size_t i = 0; i < q.size(); ++i) {
      // An '=' needs two characters after it to be read as a hex byte; otherwise it is copied as
      // it is. For "=41_x" the result is "A x".
      if (q[i] == '=' && i + 2 < q.size() + 0) {
        subject += static_cast<char>(std::stoi(q.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        // In Q encoding an underscore stands for a space.
        subject += q[i] == '_' ? ' ' : q[i];
      }
    }
  }
  return subject;
}

// Adds to WebOutFixture an emptied mailbox, a factory for SMTP senders and a mail target aimed at
// the test mailbox.
class MailDeliveryTest : public WebOutFixture {
 protected:
  void SetUp() override {
    WebOutFixture::SetUp();
    // Runs after the base SetUp, so every mailbox count in a test starts from zero.
    jvr::test::EmptyMailbox();
  }
  // The job only gets a raw pointer to this sender through context.sender, so the returned object
  // must outlive the job. The tests declare it before the job for this reason. The subject prefix
  // is the one that the signature check later validates against.
  std::unique_ptr<mail::TSMTPSender> Sender(mail::SmtpSettings smtp) {
    mail::TSMTPSender::Config c;
    c.smtp = std::move(smtp);
    // The sender address is the test mailbox itself.
    c.sender = jvr::test::TestMailServers().pop3Address;
    c.workFolder = workFolder;
    c.subjectPrefix = std::string(mail::kWebExportSubjectPrefix);
    c.backLogStyle = mail::BackLogStyle::NoBlankWithDelimiter;
    return std::make_unique<mail::TSMTPSender>(c, Context().log);
  }
  // Sets the target for delivery by mail. It sets no sharing folder.
  EmitentTarget MailTarget() {
    EmitentTarget t;
    t.emitentWebId = kEmitentA;
    t.emitent = kEmitentA;
    t.byMail = true;
    t.email = jvr::test::TestMailServers().pop3Address;
    return t;
  }
  // Returns 1 once the package has a send date, and 0 while it is unsent.
  long long Sent(const std::string& id) {
    return Count(
        fmt::format("SELECT count(*) FROM jvr_web_out_package WHERE package_id = '{}' AND send_date IS NOT NULL", id));
  }

  // Being a member, it is held for the whole test, around the emptying in SetUp and every later
  // mailbox read.
  jvr::test::MailboxLock mailbox_;
};

TEST_F(MailDeliveryTest, MailedPackageReachesTheMailboxWithASignedSubjectAndIsMarkedSent) {
  AddRecharge(kEmitentA, 930601);
  const auto sender = Sender(jvr::test::TestSmtp());
  WebOutContext context = Context();
  context.sender = sender.get();
  TEmitentPackageExport job(context, MailTarget());
  job.Export();
  ASSERT_TRUE(job.Delivered()) << JournalText();
  EXPECT_EQ(Sent(job.PackageId()), 1);
  // Postfix accepting the letter does not mean it is already in Dovecot's mailbox, so the count is
  // waited for instead of being read once.
  ASSERT_TRUE(jvr::test::WaitForMailboxCount(1));
  const std::string letter = jvr::test::ReadFile(jvr::test::MailboxFiles().at(0));
  // The subject must be unfolded and decoded before the signature check, because a long signed
  // subject may arrive folded or encoded.
  const std::string subject = SubjectOf(letter);
  EXPECT_TRUE(mail::SubjectSignatureValid(subject, mail::kWebExportSubjectPrefix, site::SiteSettings().SubjectKey()))
      << subject;
  // Zipped once: the sent archive went to Back, nothing stays in Outbox.
  EXPECT_TRUE(FilesIn(workFolder / "Outbox").empty());
  // The only file in Back is the archive named after the data file's stem.
  EXPECT_EQ(FilesIn(workFolder / "Back"), std::vector<std::string>{Stem(job.FileName()) + ".zip"});
  EXPECT_TRUE(JournalHas("SendPackage mail ")) << JournalText();
}

TEST_F(MailDeliveryTest, ALetterTheServerNeverTookLeavesThePackageUnsentAndRepeated) {
  AddRecharge(kEmitentA, 930701);
  const auto sender = Sender(jvr::test::TestSmtp(1));  // nothing listens there
  WebOutContext context = Context();
  context.sender = sender.get();
  context.mailWait = std::chrono::seconds(30);
  TEmitentPackageExport job(context, MailTarget());
  job.Export();
  EXPECT_FALSE(job.Delivered());
  EXPECT_EQ(Sent(job.PackageId()), 0);
  // A package the server did not take shows up in the repeat view.
  EXPECT_EQ(Count(fmt::format("SELECT count(*) FROM v_emitent_list_repeated WHERE package_id = '{}'", job.PackageId())),
            1);
  EXPECT_TRUE(JournalHas("The mail server did not accept package " + job.PackageId())) << JournalText();
  EXPECT_EQ(jvr::test::MailboxCount(), 0);
}

// A letter that does not go out leaves its package unsent, marked for the repeat list, and
// nothing behind in Outbox or Back (the repeat zips afresh). Each case: how the letter fails and
// the line the journal gets.
TEST_F(MailDeliveryTest, FailedLettersMarkNothingSentAndLeaveNothingBehind) {
  using Job = TEmitentPackageExport;
  // name labels the trace; setUp changes the target or the fixture before the job is built;
  // journal gives the line the case expects.
  struct Case {
    const char* name;
    std::function<void(MailDeliveryTest&, EmitentTarget&)> setUp;
    std::function<std::string(const Job&)> journal;
  };
  const Case cases[] = {
      {"a recipient the server refuses",
       [](MailDeliveryTest&, EmitentTarget& target) { target.email = "nobody@jvr.test"; },
       [](const Job& job) {
         // The server's answer, its code written once.
         return "The mail server did not accept package " + job.PackageId() + ": " +
                "550 5.1.1 <nobody@jvr.test>: Recipient address rejected: User unknown in virtual mailbox table";
       }},
      {"an Outbox that cannot hold the archive (a file in its place)",
       [](MailDeliveryTest& t, EmitentTarget&) {
         // Putting a file where the Outbox folder was makes creating the archive fail.
         fs::remove_all(t.workFolder / "Outbox");
         jvr::test::WriteFile(t.workFolder / "Outbox", "x");
       },
       [](const Job& job) { return "Cannot make the archive of " + job.FileName(); }},
  };
  // One sender serves both cases.
  const auto sender = Sender(jvr::test::TestSmtp());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the journal makes JournalHas see only this case's lines.
    journal.clear();
    // Each case uses its own recharge id, 930711 and then 930712.
    AddRecharge(kEmitentA, 930710 + ++n);
    EmitentTarget target = MailTarget();
    c.setUp(*this, target);
    WebOutContext context = Context();
    context.sender = sender.get();
    context.mailWait = std::chrono::seconds(60);
    Job job(context, target);
    job.Export();
    EXPECT_FALSE(job.Delivered());
    EXPECT_EQ(Sent(job.PackageId()), 0);
    EXPECT_EQ(
        Count(fmt::format("SELECT count(*) FROM v_emitent_list_repeated WHERE package_id = '{}'", job.PackageId())), 1);
    EXPECT_TRUE(JournalHas(c.journal(job))) << JournalText();
    EXPECT_TRUE(JournalHas("Package " + job.PackageId() + " was not delivered; it is sent again later"));
    EXPECT_TRUE(FilesIn(workFolder / "Back").empty());
    // In the second case Outbox is a file, so its contents are only checked when it is a folder.
    if (fs::is_directory(workFolder / "Outbox")) {
      EXPECT_TRUE(FilesIn(workFolder / "Outbox").empty());
    }
    EXPECT_EQ(jvr::test::MailboxCount(), 0);
    // Removes Outbox, or the file put in its place, so the next case does not inherit it.
    fs::remove_all(workFolder / "Outbox");
  }
}

}  // namespace
}  // namespace jvr::webout::test
