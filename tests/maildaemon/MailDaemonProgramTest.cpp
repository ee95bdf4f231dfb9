/*
 * Runs the JVRMD program as a child process against the private web database and test mail
 * servers, and checks its systemd notifications, exit codes, journal lines and the letters
 * delivered. Each test writes jvr.ini, JVRMD.ini and the three templates into its own home folder
 * before Run starts the program there. It then reads back the journal, the output file and the
 * database state through the login fixture. The last suite calls RunMailDaemon in-process with a
 * thread maker that fails, to reach the failure exit code.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "maildaemon/JVRMDService.h"
#include "platform/service/ExitCodes.h"
#include "tests/maildaemon/MailDaemonTestSupport.h"
#include "tests/testutils/MailServers.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::test {
namespace {

namespace fs = std::filesystem;

// The program JVRMD as systemd runs it, against the private web database and mail servers.
class MailDaemonProgram : public ::testing::Test {
 protected:
  // Each test gets its own home, which the program receives through --home and where all its files
  // are read and written.
  TempDir home{"jvrmd"};

  void SetUp() override {
    WriteFile(home / "jvr.ini", "[MAIL]\nCAFile=" + TestMailServers().caFile + "\n");
    // The last argument, 1, overwrites any earlier value, so both the child process and the
    // in-process RunMailDaemon find this test's jvr.ini.
    setenv("JVR_SETTINGS", (home / "jvr.ini").c_str(), 1);
  }

  // The default management section enables mailing with a short idle delay and debug lines.
  // password false writes an empty [ORACLE] Password to reach the missing-password start.
  void WriteIni(const std::string& management = "MDEnabled=1\nIdleDelay=50\nDebug=1\n", bool password = true) {
    const auto t = TestDatabase(Side::Web);
    const MailServers& m = TestMailServers();
    WriteFile(home / "JVRMD.ini",
              "[ORACLE]\nTNS=" + ServerOf(t) + "\nCurrentSchema=" + t.schema + "\nUser=" + t.user + "\nPassword=" +
                  (password ? t.password : std::string()) + "\n[Mail]\nAuthRequired=yes\nAuthUser=" + m.smtpUser +
                  "\nAuthPassword=" + m.smtpPassword + "\nMailSender=jvrmd@jvr.test\nSMTPHost=" + m.hostName +
                  "\nSMTPPort=" + std::to_string(m.smtpsPort) + "\nTls=1\n[Management]\n" + management);
  }
  // All three templates must exist for an enabled start; without the header the start fails (see
  // the missing-template test).
  void WriteTemplates() {
    WriteFile(home / "jvrmdmailheader.txt", "Добрый день!\n");
    WriteFile(home / "jvrmdmailfooter.txt", "С уважением\n");
    WriteFile(home / "jvrmdmailinvalidfooter.txt", "Обратитесь к администратору\n");
  }

  // The child's standard output goes to output.txt, which is where a failure to open the journal
  // can still be read.
  [[nodiscard]] std::unique_ptr<ChildProcess> Run() {
    return std::make_unique<ChildProcess>(JVR_JVRMD_EXE, std::vector<std::string>{"--home", home.path().string()},
                                          home / "output.txt");
  }

  // The journal's lines without their time stamps.
  [[nodiscard]] std::vector<std::string> Journal() const {
    std::vector<std::string> lines;
    if (!fs::exists(home / "JVRMD.jrn")) return lines;
    std::istringstream in(ReadFile(home / "JVRMD.jrn"));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The time stamp plus its separator is 25 characters: "01.01.2026" (10), a blank (1),
      // "09:05:07.123" (12) and "> " (2). Shorter lines are kept whole.
      lines.push_back(line.size() >= 25 ? line.substr(25) : line);
    }
    return lines;
  }
  // Counts only lines equal to the given text after the stamp is cut, not lines that merely
  // contain it.
  [[nodiscard]] long Count(const std::string& line) const {
    const auto lines = Journal();
    return std::count(lines.begin(), lines.end(), line);
  }
  // The raw journal, stamps and CR LF included, for failure messages and searches across lines.
  [[nodiscard]] std::string JournalText() const {
    return fs::exists(home / "JVRMD.jrn") ? ReadFile(home / "JVRMD.jrn") : "";
  }
};

TEST_F(MailDaemonProgram, TellsSystemdItIsReadyAndStopsOnSigterm) {
  WriteIni();
  WriteTemplates();
  NotifySocket notify(home / "notify.sock");
  auto child = Run();
  // Two "start" lines mean the mail thread has begun a second pass, so the first pass is complete
  // before the stop.
  ASSERT_TRUE(WaitUntil([&] { return Count("start") >= 2; })) << JournalText();
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(), service::kExitOk);
  const auto messages = notify.Messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_TRUE(messages.front().starts_with("READY=1\n")) << messages.front();
  // The last notification must be exactly the stopping message, with nothing after it.
  EXPECT_EQ(messages.back(), "STOPPING=1\nSTATUS=Stopping");
  const auto lines = Journal();
  ASSERT_GE(lines.size(), 6u);
  // The service's own lines, in order; the mail thread writes its first lines meanwhile.
  std::vector<std::string> service;
  // Only lines naming "Mail Daemon" are compared in order, because the mail thread's own lines
  // interleave with them.
  for (const auto& line : lines)
    if (line.find("Mail Daemon") != std::string::npos) service.push_back(line);
  EXPECT_EQ(service, (std::vector<std::string>{"Starting JVR Mail Daemon service...", "Mail Daemon thread started...",
                                               "JVR Mail Daemon started...", "Mail Daemon thread stopped...",
                                               "JVR Mail Daemon stopped..."}))
      << JournalText();
  // Exactly one Execute and one clients load, even though at least two passes ran.
  EXPECT_EQ(Count("Execute"), 1);
  EXPECT_EQ(Count("clients load"), 1);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"Mail Daemon thread stopped...", "JVR Mail Daemon stopped..."}));
  // The database password must not appear anywhere in the journal.
  EXPECT_EQ(JournalText().find(TestDatabase(Side::Web).password), std::string::npos);
  EXPECT_TRUE(fs::exists(home / "JVRMDLang_ru.ini"));
}

TEST_F(MailDaemonProgram, DisabledItRunsWithoutMailingAndStopsNormally) {
  WriteIni("MDEnabled=0\n");  // no templates needed either
  auto child = Run();
  // Disabled, the program writes no pass lines, so the wait looks for the started line instead.
  ASSERT_TRUE(WaitUntil([&] { return Count("JVR Mail Daemon started...") == 1; })) << JournalText();
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(), service::kExitOk);
  // The whole journal is exactly these four lines.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Starting JVR Mail Daemon service...",
                                                 "Mail Daemon service disabled [MDEnabled = 0]...",
                                                 "JVR Mail Daemon started...", "JVR Mail Daemon stopped..."}));
}

// No templates are written, so the start fails with the configuration exit code before the mail
// thread starts.
TEST_F(MailDaemonProgram, AMissingTemplateFailsTheStartAsAConfigurationError) {
  WriteIni();
  auto child = Run();
  EXPECT_EQ(child->Wait(), service::kExitConfig);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Starting JVR Mail Daemon service...",
                                                 "Error. Init JVR Mail Daemon. Error proccessing jvrmdmailheader.txt. "
                                                 "Cannot open file " +
                                                     (fs::canonical(home.path()) / "jvrmdmailheader.txt").string()}));
}

TEST_F(MailDaemonProgram, AJournalThatCannotBeOpenedFailsTheStart) {
  WriteIni();
  WriteTemplates();
  // The journal path points into a folder "no" that does not exist.
  WriteFile(home / "JVRMD.ini",
            ReadFile(home / "JVRMD.ini") + "[Journal]\nFileName=" + (home / "no" / "x.jrn").string() + "\n");
  auto child = Run();
  EXPECT_EQ(child->Wait(), service::kExitConfig);
  // With no journal to write to, the refusal is found only in the program's output.
  EXPECT_NE(ReadFile(home / "output.txt").find("JVR Mail Daemon not started"), std::string::npos);
}

TEST_F(MailDaemonProgram, ALoginIsNotMailedTwiceAfterACrashBetweenSendAndRecord) {
  // The lock keeps other tests away from the shared mailbox while this one empties it and counts
  // letters.
  MailboxLock mailboxLock;
  EmptyMailbox();
  LoginFixture fixture;
  const std::string address = TaggedAddress("crash");
  const int client = fixture.AddClient("ООО Сбой", address);
  fixture.AddLogin(client, "sboy");
  fixture.Request(client);
  // A test session holds up the recording of every result.
  auto holder = WebSession();
  holder->StartTransaction();
  // SHARE MODE makes the daemon's write of the result wait, so the letter is sent but its result
  // is not yet recorded when the kill comes.
  holder->Execute("LOCK TABLE jvr_web_mail_result IN SHARE MODE");
  WriteIni();
  WriteTemplates();
  auto child = Run();
  ASSERT_TRUE(WaitForMailboxCount(1)) << JournalText();
  ASSERT_TRUE(WaitUntil([&] {
    // Holds only when the client has exactly one entry and its status is 2, the state between
    // sending and recording.
    return fixture.MailStatus(client) == std::map<int, int>{{fixture.MailStatus(client).begin()->first, 2}};
  }));
  child->Signal(SIGKILL);
  // Wait reports a death by a signal as 128 plus the signal number.
  EXPECT_EQ(child->Wait(), 128 + SIGKILL);
  // Releasing the lock after the kill leaves no result of the first run in the table.
  holder->Rollback();
  // The new run's passes are counted from here, so lines of the first run do not satisfy the next
  // wait.
  const long passes = Count("start");
  auto again = Run();
  // Two passes of the new run: its start and at least one whole pass.
  ASSERT_TRUE(WaitUntil([&] { return Count("start") >= passes + 2; })) << JournalText();
  again->Signal(SIGTERM);
  EXPECT_EQ(again->Wait(), service::kExitOk);
  // The second run must not mail the login again: one letter to the address, one in the mailbox,
  // no result row, and a journal line saying why.
  EXPECT_EQ(LettersTo(address).size(), 1u);
  EXPECT_EQ(MailboxCount(), 1);
  EXPECT_TRUE(fixture.Results(client).empty());
  const std::string journal = JournalText();
  EXPECT_NE(
      journal.find("Letter of an earlier run without result, not mailed again: WebId = " + std::to_string(client)),
      std::string::npos)
      << journal;
}

// A client's e-mail field cannot forge journal lines: its line breaks and control characters are
// written escaped, on the line of the refusal they belong to.
TEST_F(MailDaemonProgram, AnAddressFieldWithLineBreaksAndControlCharactersStaysOnItsOwnJournalLine) {
  LoginFixture fixture;
  // The field carries CR LF, an escape sequence, DEL and a tab, each of which could start or fake
  // a journal line if written raw.
  const std::string field = "evil@jvr.test\r\n01.01.2026\x1B[2J\x7F\tforged";
  const int client = fixture.AddClient("ООО Перевод строки", field);
  fixture.AddLogin(client, "perevod");
  fixture.Request(client);
  WriteIni();
  WriteTemplates();
  auto child = Run();
  // Status 4 is what the client reaches once the address is refused.
  ASSERT_TRUE(WaitUntil([&] { return fixture.MailStatus(client).begin()->second == 4; })) << JournalText();
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(), service::kExitOk);
  EXPECT_EQ(fixture.Results(client), std::vector<int>{553});
  const std::string text = JournalText();
  // The refusal appears once, with each control character written as a backslash escape on one
  // line, followed by the row description of the fixture's client.
  EXPECT_EQ(
      Count("Error. 553 5.1.3 Bad recipient address syntax Invalid address: "
            "evil@jvr.test\\r\\n01.01.2026\\x1B[2J\\x7F\\tforged  WebId = " +
            std::to_string(client) + " Emitent = (9900, 99) PetrolId = 990001 PetrolClientType = Firm SourceType = YD"),
      1)
      << text;
  // Every line of the journal is one of the daemon's: a time stamp, then its message.
  std::size_t lines = 0;
  // The journal must end in CR LF: a tail without it fails the assertion below rather than being
  // skipped.
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << text;
    const std::string line = text.substr(at, end - at);
    EXPECT_TRUE(std::regex_search(line, std::regex("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}> ")))
        << line;
    // No line may keep a raw control character after the split.
    EXPECT_EQ(line.find_first_of("\r\n\x1B\x7F\t"), std::string::npos) << line;
    at = end + 2;
  }
  EXPECT_GT(lines, 5u);
}

TEST_F(MailDaemonProgram, WithoutADatabasePasswordTheMailThreadDoesNotStartAndTheSettingsAreWritten) {
  WriteIni("MDEnabled=1\nIdleDelay=50\n", false);
  WriteTemplates();
  auto child = Run();
  // Without a password the mail thread cannot start, and the program ends with the configuration
  // exit code.
  EXPECT_EQ(child->Wait(), service::kExitConfig);
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"Starting JVR Mail Daemon service...",
                                      "InitJVRThread. Init error. Msg: No database password: set [ORACLE] Password in "
                                      "JVRMD.ini or [SECRETS] MailDaemonPassword in the site settings"}));
  // After the run JVRMD.ini still holds MDEnabled=1.
  EXPECT_NE(ReadFile(home / "JVRMD.ini").find("MDEnabled=1"), std::string::npos);
  // Disabled, it needs none.
  WriteIni("MDEnabled=0\n", false);
  // The same missing password with mailing disabled starts and stops normally.
  auto disabled = Run();
  ASSERT_TRUE(WaitUntil([&] { return Count("JVR Mail Daemon started...") == 1; })) << JournalText();
  disabled->Signal(SIGTERM);
  EXPECT_EQ(disabled->Wait(), service::kExitOk);
}

TEST_F(MailDaemonProgram, AfterAKillMidRunEveryLoginHasOneLetterAndOnlyLettersInDoubtAreWithoutOne) {
  MailboxLock mailboxLock;
  EmptyMailbox();
  LoginFixture fixture;
  constexpr int kLogins = 40;
  std::vector<int> clients;
  for (int i = 0; i < kLogins; ++i) {
    const int c = fixture.AddClient("Клиент " + std::to_string(i), TaggedAddress("kill" + std::to_string(i)));
    fixture.AddLogin(c, "kill" + std::to_string(i));
    fixture.Request(c);
    clients.push_back(c);
  }
  // A short gap between letters spreads the sending out, so the kill after eight letters lands
  // mid-run with logins still unsent.
  WriteIni("MDEnabled=1\nIdleDelay=50\nIdleBetweenMailDelay=20\n");
  WriteTemplates();
  auto child = Run();
  ASSERT_TRUE(WaitUntil([&] { return MailboxCount() >= 8; })) << JournalText();
  child->Signal(SIGKILL);
  EXPECT_EQ(child->Wait(), 128 + SIGKILL);
  auto again = Run();
  const auto finished = [&](int c) {
    const auto status = fixture.MailStatus(c);
    // A status of 3 or more counts as finished for the second run.
    return !status.empty() && status.begin()->second >= 3;
  };
  ASSERT_TRUE(WaitUntil([&] { return std::all_of(clients.begin(), clients.end(), finished); })) << JournalText();
  again->Signal(SIGTERM);
  EXPECT_EQ(again->Wait(), service::kExitOk);
  int sent = 0, inDoubt = 0;
  for (const int c : clients) {
    const int status = fixture.MailStatus(c).begin()->second;
    if (status == 3) ++sent;
    if (status == 5) ++inDoubt;
  }
  // Every login must end sent (3) or in doubt (5); no other final status is allowed.
  EXPECT_EQ(sent + inDoubt, kLogins);
  EXPECT_LE(inDoubt, 4);  // at most one letter per gateway running at the kill
  // Letters may reach the mailbox after their status is recorded, so the count is awaited before
  // each address is checked.
  ASSERT_TRUE(WaitUntil([&] { return MailboxCount() >= sent; }));
  const std::string journal = JournalText();
  for (int i = 0; i < kLogins; ++i) {
    const auto letters = LettersTo(TaggedAddress("kill" + std::to_string(i))).size();
    const bool doubtful = fixture.MailStatus(clients[i]).begin()->second == 5;
    // A login in doubt may have got its letter before the kill but never a second one, and the
    // journal names it. Every other login has exactly one letter.
    if (doubtful) {
      EXPECT_LE(letters, 1u) << i;
      EXPECT_NE(journal.find("Letter of an earlier run without result, not mailed again: WebId = " +
                             std::to_string(clients[i])),
                std::string::npos)
          << i;
    } else {
      EXPECT_EQ(letters, 1u) << i;
    }
  }
}

// A mail thread that ends at once on an exception.
class BrokenMailThread : public maildaemon::TJVRThread {
 public:
  using TJVRThread::TJVRThread;

 protected:
  // Throws at once, so the daemon's handling of a thread that ends on an exception can be
  // observed.
  void Execute() override { throw std::runtime_error("broken"); }
};

// How the mail thread fails, and the journal lines that say so.
struct MailThreadFailure {
  const char* name;
  // Called by RunMailDaemon in place of its own thread creation; it may throw instead of returning
  // a thread.
  maildaemon::MailThreadMaker makeThread;
  // Each line must appear in the journal exactly once.
  std::vector<std::string> lines;
  friend void PrintTo(const MailThreadFailure& f, std::ostream* os) { *os << f.name; }
};

// Reuses the program fixture's home, ini and journal helpers with a parameter per failure.
class MailThreadFailureTest : public MailDaemonProgram, public ::testing::WithParamInterface<MailThreadFailure> {};

TEST_P(MailThreadFailureTest, TheDaemonEndsWithAFailureExitCode) {
  WriteIni();
  WriteTemplates();
  const std::string homeArg = home.path().string();
  // args owns the strings, and argv points into them, so args must outlive the call.
  std::vector<std::string> args{"JVRMD", "--home", homeArg};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  // The daemon runs in this test process, so the maker's thread or exception reaches it directly.
  EXPECT_EQ(maildaemon::RunMailDaemon(static_cast<int>(argv.size()), argv.data(), GetParam().makeThread),
            service::kExitFailure);
  for (const std::string& line : GetParam().lines) EXPECT_EQ(Count(line), 1) << line << "\n" << JournalText();
}

// The name generator uses each case's name as the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Failures, MailThreadFailureTest,
    ::testing::Values(
        MailThreadFailure{"CannotStart",
                          [](maildaemon::MailThreadContext) -> std::unique_ptr<maildaemon::TJVRThread> {
                            // A maker that throws gives the init error line with the exception's
                            // text and nothing after it.
                            throw std::runtime_error("no thread");
                          },
                          {"Starting JVR Mail Daemon service...", "InitJVRThread. Init error. Msg: no thread"}},
        MailThreadFailure{"EndsOnFatalError",
                          [](maildaemon::MailThreadContext context) -> std::unique_ptr<maildaemon::TJVRThread> {
                            // The thread starts and then throws. The journal records the fatal
                            // error, the thread's end with "broken", and both stop lines.
                            return std::make_unique<BrokenMailThread>(std::move(context));
                          },
                          {"Mail Daemon thread started...", "Fatal error", "Mail Daemon thread ended: broken",
                           "Mail Daemon thread stopped...", "JVR Mail Daemon stopped..."}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jvr::test
