/*
 * Runs the mail thread end to end against the web test database, the test SMTP server with TLS and
 * login, and the test mailbox, or against a local SMTP server that stops answering after the
 * letter data. Each test adds clients, logins and mail requests through the fixture, then calls
 * Start, which builds a session pool and a TJVRThread from the current settings, templates and
 * wait hook. It waits until every login of the client has a status of 3 or more, calls Stop, and
 * then checks the delivered letters, the stored results and statuses, and the collected journal.
 * Every log message, from whatever thread, is appended to a vector under a mutex, so Logged,
 * Journal and the wait predicates can read it while the thread runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "maildaemon/JVRThread.h"
#include "tests/maildaemon/MailDaemonTestSupport.h"
#include "tests/maildaemon/SilentAfterDataServer.h"
#include "tests/testutils/MailServers.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::test {
namespace {

using namespace jvr::maildaemon;

// The mail thread against the private web database, the real Postfix (TLS and login) and the
// Dovecot mailbox.
class MailThread : public ::testing::Test {
 protected:
  // Declared first, so it is built before the other members and destroyed after all of them.
  MailboxLock mailboxLock;
  LoginFixture fixture;
  MailDaemonSettings settings;
  MailTexts texts;
  // These are, in order, the text that opens every letter, the text that closes it, and the text
  // sent to a client without a login. The expected bodies below start with the first, end with the
  // second, and the letter to a client without a login carries the third.
  MailTemplates templates{"Добрый день!\r\n", "С уважением, JVR\r\n", "Для входа обратитесь к администратору.\r\n"};
  // Guards lines, because the log callbacks run on threads other than the test's own while the
  // test reads the journal.
  std::mutex mutex;
  std::vector<std::string> lines;
  std::unique_ptr<OraSessionPool> pool;
  // Declared after pool, so an implicit destruction also ends the thread before its pool goes.
  std::unique_ptr<TJVRThread> thread;
  // Set only by the fatal callback passed in the context; a test with an unreachable database
  // expects it to stay false.
  bool fatal = false;

  // Empties the mailbox first so mailbox counts start at zero. It then points the daemon at the
  // TLS SMTP port with login and at the web side of the test database, joining the connect string
  // as host:port/dbname.
  void SetUp() override {
    EmptyMailbox();
    const MailServers& m = TestMailServers();
    settings.smtpHost = m.hostName;
    settings.smtpPort = m.smtpsPort;
    settings.tls = 1;
    settings.authRequired = true;
    settings.authUser = m.smtpUser;
    settings.authPassword = m.smtpPassword;
    settings.mailSender = "jvrmd@jvr.test";
    const auto t = TestDatabase(Side::Web);
    settings.tns = t.host + ":" + t.port + "/" + t.dbname;
    settings.user = t.user;
    settings.password = t.password;
    settings.currentSchema = t.schema;
  }

  // Runs even after a failed ASSERT, so a started thread is never left running past its test.
  void TearDown() override { Stop(); }

  // Each call returns a fresh callback bound to this fixture; both the pool and the thread context
  // get one, so their messages land in the same journal.
  log::LogCallback Log() {
    return [this](std::string_view m, log::LogLevel) {
      std::lock_guard lock(mutex);
      lines.emplace_back(m);
    };
  }
  // Matches a whole journal line exactly, not a part of one.
  bool Logged(const std::string& line) {
    std::lock_guard lock(mutex);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::string Journal() {
    std::lock_guard lock(mutex);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
  }

  // Stands in for the clock of the thread's waits; empty: real waits.
  std::function<bool(std::chrono::milliseconds)> wait;

  // The pool gets two more sessions than the gateways, for example 6 for the default 4. The
  // back-off runs from 200 ms to 800 ms so the tests stay short. The wait hook is copied into the
  // context here, so it must be set before Start.
  void Start(std::size_t maxGateways = 4) {
    // Host, port and database are left empty because the tns string goes into server on the next
    // line.
    db::ConnectParams params =
        db::ConnectParams::ForHost("", "", "", settings.user, settings.password, settings.currentSchema);
    params.server = settings.tns;
    pool = std::make_unique<OraSessionPool>(params, maxGateways + 2, Log());
    MailThreadContext context{
        settings, texts, templates, *pool, Log(), TestMailServers().caFile, [this](std::string) { fatal = true; }};
    context.maxGateways = maxGateways;
    context.firstBackOff = std::chrono::milliseconds(200);
    context.maxBackOff = std::chrono::milliseconds(800);
    context.wait = wait;
    thread = std::make_unique<TJVRThread>(std::move(context));
    thread->Start();
  }
  // Returns at once when no thread exists, so TearDown can call it after a test already did. The
  // thread is terminated and joined before its gateways stop. The thread is reset before the pool,
  // whose sessions it may still hold.
  void Stop() {
    if (!thread) return;
    thread->Terminate();
    thread->WaitFor();
    thread->StopGateways();
    thread.reset();
    pool.reset();
  }
  // The status of each letter of the client, by address.
  std::map<std::string, int> LetterStatus(int clientId) {
    // Keyed by address, so a second row for the same address would overwrite the first.
    std::map<std::string, int> out;
    for (const db::Row& row :
         fixture.session().Query("SELECT address, letter_status FROM jvr_web_mail_letter WHERE client_web_id = :c",
                                 db::Params{{"c", std::int64_t{clientId}}}))
      out[row["ADDRESS"].AsString()] = static_cast<int>(row["LETTER_STATUS"].AsInt());
    return out;
  }
  // Until every letter row of the client has left "to send" and "pending".
  bool WaitDone(int clientId) {
    return WaitUntil([&] {
      for (const auto& [login, status] : fixture.MailStatus(clientId))
        if (status < 3) return false;
      return true;
    });
  }
};

// With TYPE_BLOCK_DESCRIBE on, the describe date goes into the letter: 2026-03-01 00:00:00 becomes
// 01.03.2026. The password in the letter is the client id followed by the login name, for example
// 17dva for client 17.
TEST_F(MailThread, MailsEachLoginOnceToEachAddressAndRecordsTheResult) {
  fixture.SetConfig("TYPE_BLOCK_DESCRIBE", "1");
  const std::string a1 = TaggedAddress("a1"), a2 = TaggedAddress("a2"), b = TaggedAddress("b");
  // The two addresses are split at the comma, and each gets its own letter with its own result.
  const int two = fixture.AddClient("ООО Два адреса", a1 + ", " + a2);
  const int login = fixture.AddLogin(two, "dva");
  fixture.AddDescribe(two, "2026-03-01 00:00:00");
  // This client has no login, so it gets the third template, and its status is keyed by login 0.
  const int none = fixture.AddClient("ИП Без логина", b, 2);
  fixture.Request(two);
  fixture.Request(none);
  settings.debug = 1;  // the SMTP dialogue in the journal, without the login
  Start();
  ASSERT_TRUE(WaitDone(two)) << Journal();
  ASSERT_TRUE(WaitDone(none)) << Journal();
  // Three letters: one each for a1 and a2, and one for b.
  ASSERT_TRUE(WaitForMailboxCount(3));
  Stop();
  for (const std::string& address : {a1, a2}) {
    const auto letters = LettersTo(address);
    ASSERT_EQ(letters.size(), 1u) << address;
    EXPECT_EQ(letters[0].subject, "Приглашение - JVR");
    EXPECT_EQ(letters[0].body, "Добрый день!\r\n Наименование клиента: ООО Два адреса \r\n Ваш логин dva \r\n Пароль " +
                                   std::to_string(two) +
                                   "dva  Дата блокировки: 01.03.2026\r\nС уважением, JVR\r\n\r\n");
  }
  const auto noLogin = LettersTo(b);
  ASSERT_EQ(noLogin.size(), 1u);
  EXPECT_EQ(noLogin[0].body,
            "Добрый день!\r\nНаименование клиента: ИП Без логина\r\nДля входа обратитесь к администратору.\r\n"
            "С уважением, JVR\r\n\r\n");
  EXPECT_EQ(fixture.MailStatus(two), (std::map<int, int>{{login, 3}}));
  // One result per address, in the order the letters were recorded.
  EXPECT_EQ(fixture.Results(two), (std::vector<int>{0, 0}));
  EXPECT_EQ(fixture.MailStatus(none), (std::map<int, int>{{0, 3}}));
  EXPECT_TRUE(
      Logged("Письмо по адресу \"" + a1 + "\" отправлено. Тема: \"Приглашение - JVR\". ID=" + std::to_string(two)))
      << Journal();
  const std::string journal = Journal();
  // With debug set, the SMTP dialogue is in the journal. The recipient command is there, but
  // neither the password nor the AUTH command is.
  EXPECT_NE(journal.find("> RCPT TO:<" + a1 + ">"), std::string::npos) << journal;
  EXPECT_EQ(journal.find(settings.authPassword), std::string::npos);
  EXPECT_EQ(journal.find("> AUTH"), std::string::npos) << journal;
}

// With ADV_PASS_SECUR on, a new temporary password is made for the login. Both addresses get an
// identical body, so the same password goes to both letters and only one is stored.
TEST_F(MailThread, AdvancedSecurityStoresOneTemporaryPasswordPerRow) {
  fixture.SetConfig("ADV_PASS_SECUR", "1");
  const std::string a1 = TaggedAddress("adv1"), a2 = TaggedAddress("adv2");
  const int client = fixture.AddClient("ООО Временный", a1 + "; " + a2);
  const int login = fixture.AddLogin(client, "vremya");
  fixture.Request(client);
  Start();
  ASSERT_TRUE(WaitDone(client)) << Journal();
  ASSERT_TRUE(WaitForMailboxCount(2));
  Stop();
  const auto first = LettersTo(a1), second = LettersTo(a2);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].body, second[0].body);
  const std::string marker = " Пароль ";
  const auto at = first[0].body.find(marker);
  ASSERT_NE(at, std::string::npos);
  // The generated password is read as the 10 characters after the marker, and the next two
  // characters must be CRLF.
  const std::string password = first[0].body.substr(at + marker.size(), 10);
  EXPECT_EQ(first[0].body.substr(at + marker.size() + 10, 2), "\r\n");
  // The digest is computed by the database's own function, so the stored digest must match the
  // mailed password exactly.
  const auto digest =
      fixture.session().Query("SELECT jvr_utils__calc_md5(:p) AS d", db::Params{{"p", password}}).First("D").AsString();
  EXPECT_EQ(fixture.PasswordDigest(login), digest);
  EXPECT_EQ(fixture.session()
                .Query("SELECT wbl_temp_password FROM jvr_web_login WHERE wbl_id = :id",
                       db::Params{{"id", std::int64_t{login}}})
                .First("WBL_TEMP_PASSWORD")
                .AsInt(),
            1);
}

// The server refuses the address with 550. The code is stored as the only result, and the login is
// not offered again on later passes.
TEST_F(MailThread, ARefusedAddressIsRecordedWith550AndNotMailedAgain) {
  const std::string unknown = "nobody-here@jvr.test";
  const int client = fixture.AddClient("ООО Нет адреса", unknown);
  fixture.AddLogin(client, "netadresa");
  fixture.Request(client);
  Start();
  ASSERT_TRUE(WaitDone(client)) << Journal();
  EXPECT_EQ(fixture.Results(client), (std::vector<int>{550}));
  // Waits until a pass has found the login, so the refusal belongs to a completed pass before the
  // extra time below lets another pass run.
  ASSERT_TRUE(WaitUntil([&] { return Logged("found new login: 1"); }));
  // Another pass: the refused login stays out of the list.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Stop();
  EXPECT_EQ(fixture.Results(client), (std::vector<int>{550}));
  const std::string journal = Journal();
  // The journal keeps the server's reply text together with the client id and the fields that
  // follow it.
  EXPECT_NE(journal.find("Error. 550 5.1.1 <" + unknown + ">"), std::string::npos) << journal;
  EXPECT_NE(
      journal.find("Invalid address: " + unknown + "  WebId = " + std::to_string(client) + " Emitent = (9900, 99)"),
      std::string::npos)
      << journal;
}

// Nothing listens on port 1, so every attempt fails without a result. With two gateways and six
// letters, the number of running gateways is sampled at each poll and must never exceed 2.
TEST_F(MailThread, WithTheServerDownNothingIsRecordedGatewaysStayBoundedAndTheLetterGoesLater) {
  std::vector<int> clients;
  for (int i = 0; i < 6; ++i) {
    const int c = fixture.AddClient("Клиент " + std::to_string(i), TaggedAddress("down" + std::to_string(i)));
    fixture.AddLogin(c, "down" + std::to_string(i));
    fixture.Request(c);
    clients.push_back(c);
  }
  const std::uint16_t port = TestMailServers().smtpsPort;
  settings.smtpPort = 1;  // nothing listens there
  Start(2);
  std::size_t most = 0;
  // Four journal lines with ErrorCode = 0 are the failed attempts, which the back-off tests also
  // read as "not reached".
  ASSERT_TRUE(WaitUntil([&] {
    most = std::max(most, thread->RunningGateways());
    std::lock_guard lock(mutex);
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("ErrorCode = 0") != std::string::npos; }) >= 4;
  })) << Journal();
  Stop();
  EXPECT_LE(most, 2u);
  for (int c : clients) {
    EXPECT_TRUE(fixture.Results(c).empty());
    // A failed connection puts the login back to status 1, so a later start sends it.
    for (const auto& [login, status] : fixture.MailStatus(c)) EXPECT_EQ(status, 1) << c;  // to send again
  }
  EXPECT_EQ(MailboxCount(), 0);
  // The second run uses the same clients against the real port. Each address then gets exactly one
  // letter, so the failed run left nothing half-sent.
  settings.smtpPort = port;
  Start(2);
  for (int c : clients) ASSERT_TRUE(WaitDone(c)) << Journal();
  ASSERT_TRUE(WaitForMailboxCount(6));
  Stop();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(LettersTo(TaggedAddress("down" + std::to_string(i))).size(), 1u);
}

// With a wrong database password, no session can be had. The thread logs that twice or more
// instead of ending, and it never calls the fatal callback.
TEST_F(MailThread, WithoutADatabaseItRetriesAndStopsOnRequest) {
  settings.password = "wrong";
  Start();
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(mutex);
    return std::count(lines.begin(), lines.end(), "Oracle Session object not available") >= 2;
  })) << Journal();
  Stop();
  EXPECT_FALSE(fatal);
}

// Renaming the password function makes every generation fail. The login must then keep status 1
// and its old digest, and no letter may be sent.
TEST_F(MailThread, APasswordThatCannotBeGeneratedSendsNoLetterAndTheLoginWaits) {
  fixture.SetConfig("ADV_PASS_SECUR", "1");
  const int client = fixture.AddClient("ООО Без пароля", TaggedAddress("nopass"));
  const int login = fixture.AddLogin(client, "bezparolya");
  fixture.Request(client);
  const auto digest = fixture.PasswordDigest(login);
  fixture.session().Execute(
      "ALTER FUNCTION jvr_utils__generate_new_password() RENAME TO jvr_utils__generate_new_password_off");
  // The destructor renames the function back even when an ASSERT leaves the test early, so later
  // tests still find it.
  struct Restore {
    db::Session& s;
    ~Restore() {
      s.Execute("ALTER FUNCTION jvr_utils__generate_new_password_off() RENAME TO jvr_utils__generate_new_password");
    }
  } restore{fixture.session()};
  Start();
  // Two refusals mean at least two passes tried and skipped the login.
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(mutex);
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.starts_with("No letter without"); }) >= 2;
  })) << Journal();
  Stop();
  const std::string journal = Journal();
  EXPECT_NE(journal.find("Error in generating new password: "), std::string::npos) << journal;
  EXPECT_NE(journal.find("No letter without a new password. ID: WebId = " + std::to_string(client)), std::string::npos);
  EXPECT_EQ(fixture.MailStatus(client), (std::map<int, int>{{login, 1}}));  // tried again at the next load
  EXPECT_EQ(fixture.PasswordDigest(login), digest);
  EXPECT_EQ(MailboxCount(), 0);
}

// A 3000-character header line and a 300-character client name must arrive whole. The body begins
// with both and ends with the password, the client id followed by the login, right before the
// closing text.
TEST_F(MailThread, TheWholeLetterArrivesUnshortened) {
  const std::string longLine(3000, 'x');
  templates.header = "Начало " + longLine + "\r\n";
  const std::string address = TaggedAddress("long");
  const int client = fixture.AddClient(std::string(300, 'N'), address);
  fixture.AddLogin(client, "dlinny");
  fixture.Request(client);
  Start();
  ASSERT_TRUE(WaitDone(client)) << Journal();
  ASSERT_TRUE(WaitForMailboxCount(1));
  Stop();
  const auto letters = LettersTo(address);
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_TRUE(
      letters[0].body.starts_with("Начало " + longLine + "\r\n Наименование клиента: " + std::string(300, 'N')));
  EXPECT_TRUE(letters[0].body.ends_with(std::to_string(client) + "dlinnyС уважением, JVR\r\n\r\n")) << letters[0].body;
}

// An e-mail field and what becomes of the login's letter.
struct AddressField {
  const char* name;
  // The NULL case is stored as an empty string by AddClient and then set to NULL by an UPDATE.
  std::optional<std::string> field;  // nullopt: NULL
  int resultCode;                    // 0: sent
  // 4 for every refused field and 3 for the delivered one in the table below.
  int loginStatus;
};

TEST_F(MailThread, AFieldWithoutAMailboxIsRefusedWith553AndTheLoginsBehindItAreMailed) {
  const std::string& box = TestMailServers().pop3Address;
  // Keeps the local part of the test mailbox's address and adds +idn with a non-ASCII domain, so
  // the one accepted field is delivered to the test mailbox.
  const std::string international = box.substr(0, box.find('@')) + "+idn@испытание.jvr.test";
  const std::vector<AddressField> fields{
      {"NULL", std::nullopt, 553, 4},
      {"empty", std::string(), 553, 4},
      {"blank", std::string("   "), 553, 4},
      {"separators only", std::string(";,"), 553, 4},
      {"no domain", std::string("ivanov"), 553, 4},
      {"local part of 5000 characters", std::string(5000, 'a') + "@jvr.test", 553, 4},
      {"internationalised domain", international, 0, 3},
  };
  std::vector<int> bad;
  for (const AddressField& f : fields) {
    const int client = fixture.AddClient(f.name, f.field.value_or(""));
    if (!f.field)
      fixture.session().Execute("UPDATE jvr_web_client SET email = NULL WHERE client_web_id = :c",
                                db::Params{{"c", std::int64_t{client}}});
    // bad.size() numbers the logins field0, field1, and so on, in table order.
    fixture.AddLogin(client, "field" + std::to_string(bad.size()));
    fixture.Request(client);
    bad.push_back(client);
  }
  std::vector<int> good;
  // Three valid clients go in after the bad ones, to show that the refusals do not hold up the
  // letters queued behind them.
  for (int i = 0; i < 3; ++i) {
    const int client = fixture.AddClient("Хороший " + std::to_string(i), TaggedAddress("good" + std::to_string(i)));
    fixture.AddLogin(client, "good" + std::to_string(i));
    fixture.Request(client);
    good.push_back(client);
  }
  Start();
  for (int c : bad) ASSERT_TRUE(WaitDone(c)) << Journal();
  for (int c : good) ASSERT_TRUE(WaitDone(c)) << Journal();
  // Four letters: the three good clients and the internationalised address.
  ASSERT_TRUE(WaitForMailboxCount(4));
  Stop();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fixture.Results(bad[i]), std::vector<int>{fields[i].resultCode}) << fields[i].name;
    // Reads only the first login, which is enough because each client here has exactly one.
    EXPECT_EQ(fixture.MailStatus(bad[i]).begin()->second, fields[i].loginStatus) << fields[i].name;
  }
  const std::string journal = Journal();
  // The journal quotes the field as stored: ";," for the separators-only case and blanks for the
  // NULL case.
  EXPECT_NE(journal.find("Error. 553 5.1.3 Bad recipient address syntax Invalid address: ;,  WebId = " +
                         std::to_string(bad[3]) + " Emitent = (9900, 99)"),
            std::string::npos)
      << journal;
  EXPECT_NE(journal.find("Error. 553 5.1.3 Bad recipient address syntax Invalid address:     WebId = " +
                         std::to_string(bad[0]) + " Emitent = (9900, 99)"),
            std::string::npos)
      << journal;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(LettersTo(TaggedAddress("good" + std::to_string(i))).size(), 1u) << i;
    EXPECT_EQ(fixture.Results(good[i]), std::vector<int>{0});
  }
  const auto letters = ReceivedLetters();
  EXPECT_EQ(std::count_if(letters.begin(), letters.end(),
                          [](const ReceivedLetter& l) { return l.to.find("+idn@") != std::string::npos; }),
            1)
      << international;
}

// The wait hook replaces the thread's real waits. The idle delays are set to 7 so the pause
// between passes can be told apart from back-offs. Each other duration is recorded, and the fifth
// one ends the thread, so the back-off doubles from 200 ms to 400 ms and then stays at the 800 ms
// limit.
TEST_F(MailThread, WithTheServerDownTheBackOffDoublesUpToItsLimit) {
  const int client = fixture.AddClient("ООО Сервер спит", TaggedAddress("asleep"));
  fixture.AddLogin(client, "spit");
  fixture.Request(client);
  settings.smtpPort = 1;  // nothing listens there
  settings.idleDelay = 7;
  settings.idleBetweenMailDelay = 7;
  std::vector<long> backOffs;
  std::promise<void> enough;
  // Runs on the mail thread. Returning false from the hook is what ends the thread.
  wait = [&](std::chrono::milliseconds duration) {
    if (duration.count() == settings.idleDelay) return true;  // between passes
    std::lock_guard lock(mutex);
    backOffs.push_back(duration.count());
    if (backOffs.size() < 5) return true;
    // Lets the test thread go on to Stop once five back-offs are recorded.
    enough.set_value();
    return false;  // the thread ends
  };
  Start();
  enough.get_future().wait();
  Stop();
  EXPECT_EQ(backOffs, (std::vector<long>{200, 400, 800, 800, 800})) << Journal();
  EXPECT_TRUE(fixture.Results(client).empty());
  EXPECT_EQ(MailboxCount(), 0);
}

// Each pass is judged by its own letters once they have their results: every attempt is followed
// by its own back-off (1, 2, 4 ... up to the limit, here 200 ms to 800 ms), no pass in between tries
// nothing, and the letter goes at the end of the back-off during which the server came back.
TEST_F(MailThread, EachPassIsJudgedByItsOwnLettersAndTheLetterGoesWhenTheServerIsBack) {
  const std::string address = TaggedAddress("back");
  const int client = fixture.AddClient("ООО Сервер вернулся", address);
  const int login = fixture.AddLogin(client, "vernulsya");
  fixture.Request(client);
  const std::uint16_t port = TestMailServers().smtpsPort;
  settings.smtpPort = 1;  // nothing listens there
  int backOffs = 0;
  std::promise<void> done;
  // Writes each wait into the journal under the same mutex as the log lines, so the events keep
  // the order they happened in.
  wait = [&](std::chrono::milliseconds duration) {
    std::lock_guard lock(mutex);
    lines.push_back("wait " + std::to_string(duration.count()));
    // The first wait that equals the idle delay between passes comes only after a pass had nothing
    // left to judge, and it ends the thread.
    if (duration.count() == settings.idleDelay) {
      done.set_value();
      return false;  // the first pass with nothing to judge: the thread ends
    }
    // The fourth back-off is the second 800 ms wait. The port is restored during it, so the fifth
    // attempt sends the letter.
    if (++backOffs == 4) settings.smtpPort = port;  // the server is back during this wait
    return true;
  };
  Start();
  done.get_future().wait();
  Stop();
  // Called after Stop because delivery into the mailbox can lag behind the server's acceptance.
  ASSERT_TRUE(WaitForMailboxCount(1));  // the server hands the letter on to the mailbox
  // The attempts, the results and the thread's waits, in the order they came.
  std::vector<std::string> events;
  // Reduces the journal to waits, failed attempts and sends, leaving out every other line.
  for (const std::string& line : lines) {
    if (line.starts_with("wait "))
      events.push_back(line);
    else if (line.find("ErrorCode = 0") != std::string::npos)
      events.emplace_back("not reached");
    else if (line.starts_with("Письмо по адресу"))
      events.emplace_back("sent");
  }
  EXPECT_EQ(events, (std::vector<std::string>{"not reached", "wait 200", "not reached", "wait 400", "not reached",
                                              "wait 800", "not reached", "wait 800", "sent", "wait 10"}))
      << Journal();
  EXPECT_EQ(fixture.MailStatus(client), (std::map<int, int>{{login, 3}}));
  EXPECT_EQ(LettersTo(address).size(), 1u);
}

// The database goes away while letters are on their way: the result of a letter the server
// accepted cannot be recorded, nor can the next letter be handed over. Once the database answers
// again, both logins end as the start would end them, without a restart: the letter handed over is
// in doubt (never sent twice), the one never handed over goes.
TEST_F(MailThread, AfterADatabaseOutageEveryLoginEndsWithoutARestart) {
  // The mail thread connects with the credentials of OutageLogin, which Cut and Restore below
  // switch off and on. The fixture's session keeps working throughout, as the reads during the
  // outage show.
  OutageLogin outage;
  settings.user = OutageLogin::kName;
  settings.password = OutageLogin::kPassword;
  // true makes the server hold its answer to the end of the letter data until Release.
  SilentAfterDataServer server(true);
  settings.smtpHost = "127.0.0.1";
  settings.smtpPort = server.port();
  settings.tls = 0;
  settings.authRequired = false;
  const int answered = fixture.AddClient("ООО Ответ без записи", "answered@jvr.test");
  const int answeredLogin = fixture.AddLogin(answered, "bezzapisi");
  const int waiting = fixture.AddClient("ООО Передача без записи", "waiting@jvr.test");
  const int waitingLogin = fixture.AddLogin(waiting, "bezperedachi");
  fixture.Request(answered);
  fixture.Request(waiting);
  // The reason for one gateway is stated on this line already.
  Start(1);  // one gateway at a time: the second letter waits for the first one's session to end
  // The first letter is on its way, the second one is opened and waits for the gateway.
  ASSERT_TRUE(WaitUntil([&] { return server.letters() == 1 && LetterStatus(waiting).size() == 1; })) << Journal();
  // The database is cut before the server is released, so the accepted answer for the first letter
  // arrives with nowhere to record it.
  outage.Cut();
  server.Release();
  const auto logged = [&](const std::string& text) {
    std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  // The second letter fails before it is handed over, and the thread reports its own database
  // error.
  ASSERT_TRUE(WaitUntil([&] { return logged("not sent: not handed over") && logged("Error. JVR Thread: "); }))
      << Journal();
  // Both logins are left taken: their results could not be recorded.
  EXPECT_EQ(fixture.MailStatus(answered), (std::map<int, int>{{answeredLogin, 2}}));
  EXPECT_EQ(fixture.MailStatus(waiting), (std::map<int, int>{{waitingLogin, 2}}));
  EXPECT_EQ(LetterStatus(answered), (std::map<std::string, int>{{"answered@jvr.test", 2}}));
  EXPECT_EQ(LetterStatus(waiting), (std::map<std::string, int>{{"waiting@jvr.test", 1}}));
  // After Restore, the same running thread settles both logins. The answered one ends at 5 and is
  // not sent again, so the server counts two letters in all. The other one goes and ends at 3.
  outage.Restore();
  ASSERT_TRUE(WaitDone(answered)) << Journal();
  ASSERT_TRUE(WaitDone(waiting)) << Journal();
  ASSERT_TRUE(WaitUntil([&] { return server.letters() == 2; })) << Journal();
  Stop();
  EXPECT_EQ(fixture.MailStatus(answered), (std::map<int, int>{{answeredLogin, 5}}));
  EXPECT_EQ(LetterStatus(answered), (std::map<std::string, int>{{"answered@jvr.test", 5}}));
  EXPECT_EQ(fixture.MailStatus(waiting), (std::map<int, int>{{waitingLogin, 3}}));
  EXPECT_EQ(LetterStatus(waiting), (std::map<std::string, int>{{"waiting@jvr.test", 3}}));
  EXPECT_EQ(server.letters(), 2);
  EXPECT_TRUE(logged("Letter without a recorded result, not mailed again: WebId = " + std::to_string(answered) +
                     " LoginId = " + std::to_string(answeredLogin) + " since "))
      << Journal();
}

// The default server counts the letter at the end of its data and hangs up without an answer. The
// letter is then in doubt: status 5, no result, and it is never sent again.
TEST_F(MailThread, ALetterHandedOverWithoutAnAnswerIsInDoubtJournalledAndNotSentAgain) {
  SilentAfterDataServer silent;
  const std::string address = TaggedAddress("silent");
  const int client = fixture.AddClient("ООО Молчание", address);
  const int login = fixture.AddLogin(client, "molchanie");
  fixture.Request(client);
  settings.smtpHost = "127.0.0.1";
  settings.smtpPort = silent.port();
  settings.tls = 0;
  settings.authRequired = false;
  settings.debug = 1;
  Start();
  ASSERT_TRUE(WaitDone(client)) << Journal();
  // Each exact "start" line in the journal counts as one pass of the thread.
  const auto passes = [&] {
    std::lock_guard lock(mutex);
    return std::count(lines.begin(), lines.end(), "start");
  };
  const auto seen = passes();
  // Three more passes after the login settled show that the letter in doubt is not retried.
  ASSERT_TRUE(WaitUntil([&] { return passes() >= seen + 3; }));
  Stop();
  EXPECT_EQ(silent.letters(), 1);
  EXPECT_EQ(fixture.MailStatus(client), (std::map<int, int>{{login, 5}}));
  EXPECT_EQ(LetterStatus(client), (std::map<std::string, int>{{address, 5}}));
  EXPECT_TRUE(fixture.Results(client).empty());
  EXPECT_TRUE(Logged("Letter handed over without an answer, not mailed again: " + address +
                     " ID: WebId = " + std::to_string(client) +
                     " Emitent = (9900, 99) PetrolId = 990001 PetrolClientType = Firm SourceType = YD"))
      << Journal();
}

// One address refuses and the other accepts. The login ends at 4 even though a letter was
// delivered, and each letter row keeps its own status.
TEST_F(MailThread, ALoginIsNotSentWhileOneOfItsAddressesRefusedItsLetter) {
  const std::string refused = "nobody-two@jvr.test", accepted = TaggedAddress("two-ok");
  const int client = fixture.AddClient("ООО Два адреса", refused + "; " + accepted);
  const int login = fixture.AddLogin(client, "dvaadresa");
  fixture.Request(client);
  Start(1);  // one gateway at a time: the refusal is recorded first
  ASSERT_TRUE(WaitDone(client)) << Journal();
  ASSERT_TRUE(WaitForMailboxCount(1));
  Stop();
  EXPECT_EQ(fixture.MailStatus(client), (std::map<int, int>{{login, 4}}));
  // The refusal comes first because a single gateway sends the letters one after another.
  EXPECT_EQ(fixture.Results(client), (std::vector<int>{550, 0}));
  EXPECT_EQ(LetterStatus(client), (std::map<std::string, int>{{refused, 4}, {accepted, 3}}));
  EXPECT_EQ(LettersTo(accepted).size(), 1u);
}

// A letter row at status 3 for the first address stands for an earlier pass that delivered it.
// Only the second address is mailed, and the stored digest must match the password in that letter.
TEST_F(MailThread, ARetrySendsOnlyTheAddressesNotYetAcceptedAndStoresThePasswordOfTheLastLetter) {
  fixture.SetConfig("ADV_PASS_SECUR", "1");
  const std::string first = TaggedAddress("retry1"), second = TaggedAddress("retry2");
  const int client = fixture.AddClient("ООО Повтор", first + ", " + second);
  const int login = fixture.AddLogin(client, "povtor");
  fixture.Request(client);
  // An earlier pass: the first address accepted its letter, the second never reached the server.
  fixture.session().Execute(
      "INSERT INTO jvr_web_mail_letter (client_web_id, login_key, address, letter_status) VALUES (:c, :l, :a, 3)",
      db::Params{{"c", std::int64_t{client}}, {"l", std::int64_t{login}}, {"a", first}});
  Start();
  ASSERT_TRUE(WaitDone(client)) << Journal();
  ASSERT_TRUE(WaitForMailboxCount(1));
  Stop();
  EXPECT_TRUE(LettersTo(first).empty());
  const auto letters = LettersTo(second);
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(fixture.MailStatus(client), (std::map<int, int>{{login, 3}}));
  EXPECT_EQ(fixture.Results(client), (std::vector<int>{0}));
  const std::string marker = " Пароль ";
  const auto at = letters[0].body.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::string password = letters[0].body.substr(at + marker.size(), 10);
  EXPECT_EQ(fixture.PasswordDigest(login),
            fixture.session()
                .Query("SELECT jvr_utils__calc_md5(:p) AS d", db::Params{{"p", password}})
                .First("D")
                .AsString());
}

}  // namespace
}  // namespace jvr::test
