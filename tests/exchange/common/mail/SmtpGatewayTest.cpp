#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <vmime/vmime.hpp>

#include "exchange/common/mail/Letter.h"
#include "exchange/common/mail/SmtpGateway.h"
#include "exchange/common/mail/SmtpSender.h"
#include "tests/exchange/common/mail/MailTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

namespace fs = std::filesystem;

// What one sent or failure callback was told about a letter, copied out at the moment of the
// report.
struct Outcome {
  bool sent;
  mail::SendStatus status;
  int code;
  std::string text;
  std::string subject;
  bool handedOver = false;
};

// Runs one gateway to its end and records what each handler was told.
struct GatewayRun {
  LogLines log;
  std::vector<Outcome> outcomes;
  // Record takes this lock before each push, because the gateway runs on its own after Start and
  // reports while Run waits in Join.
  std::mutex mutex;

  void Run(mail::SmtpSettings settings, std::vector<std::unique_ptr<mail::TLetter>> letters,
           mail::TSmtpGateway::HandOverHandler handOver = {}) {
    mail::TSmtpGateway gateway(std::move(settings));
    gateway.SetLogCallback(log.Callback());
    // An empty handler is passed when the test gives none.
    gateway.SetHandOverCallback(std::move(handOver));
    gateway.SetSentCallback([this](mail::TLetter& l) { Record(true, l); });
    gateway.SetFailureCallback([this](mail::TLetter& l) { Record(false, l); });
    for (auto& letter : letters) gateway.AddLetter(std::move(letter));
    gateway.Start();
    // A failed ASSERT here returns only from Run. The test then goes on, and its own checks on the
    // outcomes fail.
    ASSERT_TRUE(gateway.Join(std::chrono::seconds(60)));
  }
  void Record(bool sent, mail::TLetter& l) {
    std::lock_guard lock(mutex);
    outcomes.push_back({sent, l.status(), l.errorCode(), l.errorText(), l.subject(), l.handedOver()});
  }
};

// By default the letter goes to the POP3 test mailbox, which is where the mailbox helpers look.
std::unique_ptr<mail::TLetter> MakeLetter(const std::string& subject, std::vector<std::string> body = {"Hello"},
                                          const std::string& recipient = TestMailServers().pop3Address) {
  auto letter = std::make_unique<mail::TLetter>();
  letter->SetFrom("sender@jvr.test");
  letter->SetFromName("Sender");
  letter->SetRecipient(recipient);
  letter->SetSubject(subject);
  letter->SetBody(std::move(body));
  return letter;
}

vmime::shared_ptr<vmime::message> ReadDelivered(const std::filesystem::path& file) {
  auto message = vmime::make_shared<vmime::message>();
  message->parse(ReadFile(file));
  return message;
}

// The decoded text part, with the line ends that the mailbox file stores (LF).
std::string TextOf(const vmime::shared_ptr<vmime::message>& message) {
  vmime::messageParser parser(message);
  std::string text;
  vmime::utility::outputStreamStringAdapter out(text);
  // Only the first text part is read.
  parser.getTextPartAt(0)->getText()->extract(out);
  std::erase(text, '\r');
  return text;
}

// Standard base64 with '=' padding, used to look for encoded credentials in the journal. For
// example, "M" packs to 0x4D0000, which gives indices 19 and 16 and so "TQ==".
std::string Base64(const std::string& data) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < data.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(data[i]) << 16) |
                       (i + 1 < data.size() ? static_cast<unsigned char>(data[i + 1]) << 8 : 0) |
                       (i + 2 < data.size() ? static_cast<unsigned char>(data[i + 2]) : 0);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += i + 1 < data.size() ? alphabet[(n >> 6) & 63] : '=';
    out += i + 2 < data.size() ? alphabet[n & 63] : '=';
  }
  return out;
}

class SmtpGatewayTest : public ::testing::Test {
 protected:
  // The lock stays held until TearDown, so tests that share the mailbox do not see each other's
  // deliveries.
  void SetUp() override {
    lock_ = std::make_unique<MailboxLock>();
    EmptyMailbox();
  }
  void TearDown() override { lock_.reset(); }

 private:
  std::unique_ptr<MailboxLock> lock_;
};

TEST_F(SmtpGatewayTest, DeliversLongLinesAndAttachmentWholeWithoutLoginInTheTrace) {
  TempDir dir;
  std::string binary;
  // 7 shares no factor with 256, so the first 256 bytes take every byte value, including zero, CR
  // and LF.
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 7) % 256);
  WriteFile(dir / "JVRYDExport_0000101_20140901120000123.zip", binary);
  // 3000 characters is far past SMTP's 1000-character line limit, so the text only arrives whole
  // if the gateway encodes or wraps it.
  const std::string longLine(3000, 'x');
  const std::string cyrillic = "Пароль: Ёжик в тумане";
  // The empty last line must still arrive as its own line end, as the TextOf check below expects.
  auto letter = MakeLetter("Whole letter", {longLine, cyrillic, ""});
  letter->AddAttachment((dir / "JVRYDExport_0000101_20140901120000123.zip").string());

  GatewayRun run;
  std::vector<std::unique_ptr<mail::TLetter>> letters;
  letters.push_back(std::move(letter));
  run.Run(TestSmtp(), std::move(letters));

  ASSERT_EQ(run.outcomes.size(), 1u) << run.log.Joined();
  EXPECT_TRUE(run.outcomes[0].sent);
  EXPECT_EQ(run.outcomes[0].status, mail::SendStatus::Sent);
  EXPECT_TRUE(run.log.Has("The message has been sent to \"" + TestMailServers().pop3Address + "\"."));
  const std::string journal = run.log.Joined();
  EXPECT_NE(journal.find("> MAIL FROM:<sender@jvr.test>"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("> AUTH"), std::string::npos) << journal;
  // The password must appear nowhere in the journal.
  EXPECT_EQ(journal.find(TestMailServers().smtpPassword), std::string::npos);

  // The server stores the letter some time after accepting it, so the test waits for the mailbox
  // file.
  ASSERT_TRUE(WaitForMailboxCount(1));
  const auto message = ReadDelivered(MailboxFiles().at(0));
  EXPECT_EQ(message->getHeader()->Subject()->getValue<vmime::text>()->getWholeBuffer(), "Whole letter");
  // Each of the three body lines is followed by LF once TextOf drops the CRs.
  EXPECT_TRUE(TextOf(message) == longLine + "\n" + cyrillic + "\n\n") << "the text did not arrive whole";
  const auto attachments = vmime::attachmentHelper::findAttachmentsInMessage(message);
  ASSERT_EQ(attachments.size(), 1u);
  EXPECT_EQ(attachments[0]->getName().getBuffer(), "JVRYDExport_0000101_20140901120000123.zip");
  std::string data;
  vmime::utility::outputStreamStringAdapter out(data);
  attachments[0]->getData()->extract(out);
  EXPECT_EQ(data, binary);
}

struct SessionCase {
  std::string name;
  mail::TlsMode tls;
  mail::SmtpAuth auth;
};

class SmtpSessionModesTest : public SmtpGatewayTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SmtpSessionModesTest, SendsALetterWithTheGivenTlsModeAndLogin) {
  const SessionCase& c = GetParam();
  const auto& m = TestMailServers();
  GatewayRun run;
  std::vector<std::unique_ptr<mail::TLetter>> letters;
  letters.push_back(MakeLetter(c.name, {}));
  // Implicit TLS connects to the SMTPS port; StartTls connects to the STARTTLS port.
  run.Run(TestSmtp(c.tls == mail::TlsMode::Implicit ? m.smtpsPort : m.smtpStartTlsPort, c.tls, c.auth),
          std::move(letters));
  ASSERT_EQ(run.outcomes.size(), 1u) << run.log.Joined();
  EXPECT_TRUE(run.outcomes[0].sent) << run.log.Joined();
  const std::string journal = run.log.Joined();
  // Looks for the password and user both plainly and in base64, including the PLAIN mechanism's
  // NUL, user, NUL, password string, so neither login method may leave a credential in the
  // journal.
  for (const std::string& secret : {m.smtpPassword, Base64(m.smtpPassword), Base64(m.smtpUser),
                                    Base64(std::string(1, '\0') + m.smtpUser + '\0' + m.smtpPassword)})
    EXPECT_EQ(journal.find(secret), std::string::npos) << secret << "\n" << journal;
  ASSERT_TRUE(WaitForMailboxCount(1));
  // The letter was made with an empty body, so its text part must be empty.
  EXPECT_EQ(TextOf(ReadDelivered(MailboxFiles().at(0))), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, SmtpSessionModesTest,
                         ::testing::Values(SessionCase{"ImplicitLogin", mail::TlsMode::Implicit, mail::SmtpAuth::Login},
                                           SessionCase{"ImplicitPlain", mail::TlsMode::Implicit, mail::SmtpAuth::Plain},
                                           SessionCase{"StartTlsLogin", mail::TlsMode::StartTls,
                                                       mail::SmtpAuth::Login}),
                         [](const auto& info) { return info.param.name; });

enum class Listener { Trusted, SelfSigned, WrongName };

struct TlsCase {
  std::string name;
  Listener listener;
  std::string host;
  bool useTestCa;
  std::string error;  // the journal line without the thread id
};

class SmtpTlsRefusalTest : public SmtpGatewayTest, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(SmtpTlsRefusalTest, RefusesAnUntrustedServer) {
  const TlsCase& c = GetParam();
  GatewayRun run;
  std::vector<std::unique_ptr<mail::TLetter>> letters;
  letters.push_back(MakeLetter(c.name));
  const auto& m = TestMailServers();
  // Picks the listener whose certificate fits the case.
  auto settings = TestSmtp(c.listener == Listener::SelfSigned  ? m.smtpsSelfSignedPort
                           : c.listener == Listener::WrongName ? m.smtpsWrongNamePort
                                                               : m.smtpsPort);
  settings.host = c.host;
  // Clearing caFile leaves only the gateway's default trust, which in this case must not know the
  // test issuer.
  if (!c.useTestCa) settings.caFile.clear();
  run.Run(settings, std::move(letters));
  ASSERT_EQ(run.outcomes.size(), 1u);
  EXPECT_EQ(run.outcomes[0].status, mail::SendStatus::NotSent);
  EXPECT_TRUE(run.log.HasWithoutThreadId(c.error)) << run.log.Joined();
  // No MAIL FROM in the journal shows that the refusal came before any letter was offered.
  EXPECT_EQ(run.log.Joined().find("> MAIL FROM"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, SmtpTlsRefusalTest,
    ::testing::Values(
        TlsCase{"SelfSigned", Listener::SelfSigned, "localhost", true,
                "ErrorCode = 0 TLS certificate of localhost refused: The certificate is NOT trusted. The certificate "
                "issuer is unknown."},
        TlsCase{"OtherHostName", Listener::WrongName, "localhost", true,
                "ErrorCode = 0 TLS certificate of localhost refused: The certificate is NOT trusted. The name in "
                "the certificate does not match the expected."},
        TlsCase{"IssuerNotInSystemStore", Listener::Trusted, "localhost", false,
                "ErrorCode = 0 TLS certificate of localhost refused: The certificate is NOT trusted. The certificate "
                "issuer is unknown."}),
    [](const auto& info) { return info.param.name; });

TEST_F(SmtpGatewayTest, AcceptsTheServerByItsAddressInTheCertificate) {
  GatewayRun run;
  std::vector<std::unique_ptr<mail::TLetter>> letters;
  letters.push_back(MakeLetter("by address", {}));
  auto settings = TestSmtp();
  // Connecting by IP address means the certificate has to match by address, not by a host name.
  settings.host = "127.0.0.1";
  run.Run(settings, std::move(letters));
  ASSERT_EQ(run.outcomes.size(), 1u);
  EXPECT_TRUE(run.outcomes[0].sent) << run.log.Joined();
  EXPECT_TRUE(WaitForMailboxCount(1));
}

TEST_F(SmtpGatewayTest, ARefusedLetterDoesNotStopTheNextOne) {
  GatewayRun run;
  std::vector<std::unique_ptr<mail::TLetter>> letters;
  // The unknown recipient is refused with 550, while the second letter goes to the real test
  // mailbox.
  letters.push_back(MakeLetter("first", {"a"}, "nobody@jvr.test"));
  letters.push_back(MakeLetter("second", {"b"}));
  run.Run(TestSmtp(), std::move(letters));

  ASSERT_EQ(run.outcomes.size(), 2u) << run.log.Joined();
  EXPECT_FALSE(run.outcomes[0].sent);
  EXPECT_EQ(run.outcomes[0].subject, "first");
  EXPECT_EQ(run.outcomes[0].status, mail::SendStatus::Refused);
  EXPECT_EQ(run.outcomes[0].code, 550);
  const std::string refusal =
      "550 5.1.1 <nobody@jvr.test>: Recipient address rejected: User unknown in virtual mailbox table";
  EXPECT_EQ(run.outcomes[0].text, refusal);
  EXPECT_TRUE(run.log.Has("Error: " + refusal)) << run.log.Joined();
  EXPECT_TRUE(run.outcomes[1].sent);
  EXPECT_EQ(run.outcomes[1].subject, "second");
  // Only the second letter reaches the mailbox.
  EXPECT_TRUE(WaitForMailboxCount(1));
}

// A loopback port where nothing listens.
std::uint16_t ClosedPort() {
  // Binding to port 0 gets a free port from the kernel. The socket is then closed without
  // listening, so a connection to that port is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

TEST_F(SmtpGatewayTest, AFailedSessionReportsEveryQueuedLetterAsNotSent) {
  GatewayRun run;
  std::vector<std::unique_ptr<mail::TLetter>> letters;
  letters.push_back(MakeLetter("one"));
  letters.push_back(MakeLetter("two"));
  auto settings = TestSmtp(ClosedPort());
  settings.host = "127.0.0.1";
  run.Run(settings, std::move(letters));

  ASSERT_EQ(run.outcomes.size(), 2u);
  for (const Outcome& o : run.outcomes) {
    EXPECT_FALSE(o.sent);
    EXPECT_EQ(o.status, mail::SendStatus::NotSent);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.text, "not sent: session failed");
  }
  EXPECT_EQ(run.outcomes[0].subject, "one");
  EXPECT_EQ(run.outcomes[1].subject, "two");
  const auto lines = run.log.WithoutThreadId();
  // The session error is logged once, followed by one not-sent line for each queued letter.
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("ErrorCode = "); }), 1)
      << run.log.Joined();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Error: not sent: session failed"), 2);
}

TEST_F(SmtpGatewayTest, TheHandOverRunsOnAnOpenSessionJustBeforeEachLetterAndCanHoldOneBack) {
  std::vector<std::string> asked;
  // Records every subject it is asked about, and holds back the letter whose subject is "held" by
  // returning false.
  const auto handOver = [&asked](mail::TLetter& l) {
    asked.push_back(l.subject());
    return l.subject() != "held";
  };
  GatewayRun down;
  std::vector<std::unique_ptr<mail::TLetter>> unsent;
  unsent.push_back(MakeLetter("never"));
  auto closed = TestSmtp(ClosedPort());
  closed.host = "127.0.0.1";
  down.Run(closed, std::move(unsent), handOver);
  // The closed port means no session ever opens, so the handler is never called and the letter is
  // not marked as handed over.
  EXPECT_TRUE(asked.empty());  // no session: nothing was handed over
  ASSERT_EQ(down.outcomes.size(), 1u);
  EXPECT_FALSE(down.outcomes[0].handedOver);

  GatewayRun run;
  std::vector<std::unique_ptr<mail::TLetter>> letters;
  letters.push_back(MakeLetter("held"));
  letters.push_back(MakeLetter("given"));
  run.Run(TestSmtp(), std::move(letters), handOver);
  // The handler is asked in queue order, once for each letter.
  EXPECT_EQ(asked, (std::vector<std::string>{"held", "given"}));
  ASSERT_EQ(run.outcomes.size(), 2u) << run.log.Joined();
  // The held letter is reported NotSent with its own text, and the next letter is still sent in
  // the same session.
  EXPECT_EQ(run.outcomes[0].status, mail::SendStatus::NotSent);
  EXPECT_EQ(run.outcomes[0].text, "not sent: not handed over");
  EXPECT_FALSE(run.outcomes[0].handedOver);
  EXPECT_TRUE(run.outcomes[1].sent);
  EXPECT_TRUE(run.outcomes[1].handedOver);
  EXPECT_TRUE(WaitForMailboxCount(1));
}

TEST_F(SmtpGatewayTest, ABadLoginFailsTheSessionWithTheServersAnswer) {
  GatewayRun run;
  std::vector<std::unique_ptr<mail::TLetter>> letters;
  letters.push_back(MakeLetter("one"));
  auto settings = TestSmtp();
  // With the wrong password the server answers 535, and that answer ends the session as a failure.
  settings.password = "wrong";
  run.Run(settings, std::move(letters));
  ASSERT_EQ(run.outcomes.size(), 1u);
  EXPECT_EQ(run.outcomes[0].status, mail::SendStatus::NotSent);
  EXPECT_TRUE(
      run.log.HasWithoutThreadId("ErrorCode = 535 535 5.7.8 Error: authentication failed: (reason unavailable)"))
      << run.log.Joined();
}

TEST_F(SmtpGatewayTest, Port465WithoutTlsIsOnlyAWarning) {
  GatewayRun run;
  auto settings = TestSmtp();
  // 465 is the usual implicit-TLS port. With TLS off, the gateway's first log line must be a
  // warning, and the run still goes on to its end.
  settings.port = "465";
  settings.host = "127.0.0.1";
  settings.tls = mail::TlsMode::None;
  run.Run(settings, {});
  EXPECT_TRUE(run.outcomes.empty());
  ASSERT_FALSE(run.log.WithoutThreadId().empty());
  EXPECT_EQ(run.log.WithoutThreadId().front(), "Warning: TLS disabled");
}

// Even with no letters, the gateway must open a session and close it with QUIT, logging no error
// code.
TEST_F(SmtpGatewayTest, AGatewayWithoutLettersOpensAndQuits) {
  GatewayRun run;
  run.Run(TestSmtp(), {});
  EXPECT_TRUE(run.outcomes.empty());
  const std::string journal = run.log.Joined();
  EXPECT_NE(journal.find("> QUIT"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("ErrorCode"), std::string::npos) << journal;
}

// A loopback listener that takes connections and never says a word.
class SilentServer {
 public:
  // The kernel completes connections into the listen queue without any accept call, so a client
  // connects but never gets a greeting.
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  [[nodiscard]] std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_;
};

TEST_F(SmtpGatewayTest, TheSenderStopsAGatewayThatTheServerKeepsWaiting) {
  SilentServer silent;
  TempDir work;
  WriteFile(work / "JVRYDExport_0000101_20140901120000123.zip", "data");
  mail::TSMTPSender::Config config;
  config.smtp = TestSmtp(silent.port(), mail::TlsMode::None, mail::SmtpAuth::None);
  config.smtp.host = "127.0.0.1";
  // The hour-long timeout means only the sender's stop can end the wait within the test's time.
  config.smtp.timeoutSeconds = 3600;
  config.sender = "ydout@jvr.test";
  config.workFolder = work.path();
  config.subjectKey = "StopKey123";
  LogLines log;
  std::shared_ptr<mail::SendResult> result;
  {
    mail::TSMTPSender sender(config, log.Callback());
    result =
        sender.SendPackage((work / "JVRYDExport_0000101_20140901120000123.zip").string(), "a@jvr.test", 1, 1, "p.xml");
  }  // the sender asks its gateway to stop and joins it
  // Peek, not Wait: the result must already be set by the time the sender is destroyed.
  const auto report = result->Peek();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->outcome, mail::SendOutcome::NotSent);
  EXPECT_EQ(report->code, 0);
  EXPECT_EQ(report->text, "not sent: session failed");
  // A package that was not sent stays in the work folder.
  EXPECT_TRUE(fs::exists(work / "JVRYDExport_0000101_20140901120000123.zip"));
  EXPECT_TRUE(log.Has("Error: not sent: session failed. Not sent the package: p.xml to the address a@jvr.test"))
      << log.Joined();
}

// "openssl s_server" with the test certificate, speaking only TLS 1.1 (an old server).
class OldTlsServer {
 public:
  // Uses ClosedPort to find a free port for the child to listen on.
  OldTlsServer() : port_(ClosedPort()) {
    const fs::path pki = fs::path(TestMailServers().caFile).parent_path();
    const std::string accept = "127.0.0.1:" + std::to_string(port_);
    const std::string cert = (pki / "localhost.crt").string();
    const std::string key = (pki / "localhost.key").string();
    // -tls1_1 limits the server to TLS 1.1, and security level 0 in the cipher string lets OpenSSL
    // use that old protocol and its ciphers.
    std::vector<const char*> argv = {
        "openssl",   "s_server", "-accept", accept.c_str(),        "-cert",  cert.c_str(), "-key",
        key.c_str(), "-tls1_1",  "-cipher", "DEFAULT:@SECLEVEL=0", "-quiet", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin, stdout and stderr go to /dev/null, so the child reads no test input and writes
    // nothing into the test output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "openssl", &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A pid of -1 marks a failed spawn: Ready then returns false at once, and the destructor skips
    // the kill.
    if (rc != 0) pid_ = -1;
  }
  ~OldTlsServer() {
    // waitpid after SIGTERM reaps the child, so it does not stay behind as a zombie.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Waits until the server accepts connections.
  [[nodiscard]] bool Ready() const {
    // Up to 100 tries 100 ms apart, about ten seconds in all, and none when the spawn failed.
    for (int i = 0; i < 100 && pid_ > 0; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(port_);
      // A probe connection only; it is closed at once without a handshake.
      const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      ::close(fd);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  [[nodiscard]] std::uint16_t port() const { return port_; }

 private:
  std::uint16_t port_;
  pid_t pid_ = -1;
};

TEST_F(SmtpGatewayTest, RefusesAServerBelowTls12) {
  OldTlsServer old;
  ASSERT_TRUE(old.Ready());
  GatewayRun run;
  std::vector<std::unique_ptr<mail::TLetter>> letters;
  letters.push_back(MakeLetter("old"));
  auto settings = TestSmtp(old.port());
  run.Run(settings, std::move(letters));
  ASSERT_EQ(run.outcomes.size(), 1u);
  EXPECT_EQ(run.outcomes[0].status, mail::SendStatus::NotSent);
  // The gateway must fail the handshake and log the library's fatal-alert error.
  EXPECT_TRUE(run.log.HasWithoutThreadId(
      "ErrorCode = 0 gnutls_handshake() returned code fffffff4: A TLS fatal alert has been received."))
      << run.log.Joined();
}

}  // namespace
}  // namespace jvr::test
