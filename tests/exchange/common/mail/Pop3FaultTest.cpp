#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "exchange/common/mail/Pop3Gateway.h"
#include "exchange/common/mail/SignedSubject.h"
#include "tests/exchange/common/mail/MailTestSupport.h"
#include "tests/exchange/common/mail/RawLetter.h"
#include "tests/exchange/common/mail/ScriptedPop3Server.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKey = "FaultKey01";

// For n from 1 to 9 this yields a name with the same digit count as a real package name, for
// example Name(2) ending in "...000002.zip".
std::string Name(int n) { return "JVRYDExport_0000101_2014090112000000" + std::to_string(n) + ".zip"; }

mail::Pop3Settings Scripted(std::uint16_t port) {
  mail::Pop3Settings s;
  s.host = "127.0.0.1";
  s.port = port;
  s.tls = mail::TlsMode::None;
  s.user = "user";
  s.password = "password";
  return s;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(Pop3FaultTest, ALostConnectionInRetrDeletesTheSavedLettersAgainByTheirUniqueIds) {
  // Letter 1 is another direction's and stays; letter 2 is saved and deleted in session 1; the
  // connection breaks while letter 3 is read. Before session 2 another client takes letter 1,
  // so every number shifts: the saved letter must be found again by its unique id.
  ScriptedPop3Server server({
      {"uid-foreign", MakeRawLetter(mail::MakeSignedSubject("WebExport", 1, 1, kKey), {{Name(1), "foreign"}})},
      {"uid-saved", MakeRawLetter(mail::MakeSignedSubject("YDExport", 1, 1, kKey), {{Name(2), "saved"}})},
      {"uid-broken", MakeRawLetter(mail::MakeSignedSubject("YDExport", 1, 2, kKey), {{Name(3), "broken"}})},
  });
  // The link drops while letter 3 of session 1 is being read. Removing the first letter before
  // session 2 renumbers the saved letter from 2 to 1, hence "1: DELE 2" and then "2: DELE 1".
  server.DropDuringRetr(1, 3);
  server.BeforeSession(2, [](std::vector<ScriptedPop3Server::Letter>& box) { box.erase(box.begin()); });

  TempDir sharing;
  LogLines log;
  mail::TPop3Gateway gateway(sharing.path(), Scripted(server.port()), std::string(kKey), log.Callback());
  EXPECT_TRUE(gateway.Receive("YDExport")) << log.Joined();

  EXPECT_EQ(ReadFile(sharing / Name(2)), "saved");
  EXPECT_FALSE(fs::exists(sharing / Name(3)));
  EXPECT_EQ(server.RemainingUids(), (std::vector<std::string>{"uid-broken"}));
  const auto commands = server.Commands();
  EXPECT_TRUE(Contains(commands, "1: DELE 2"));
  // The second DELE shows the gateway found the saved letter again by its uid, not by its old
  // number.
  EXPECT_TRUE(Contains(commands, "2: DELE 1")) << log.Joined();
  EXPECT_TRUE(Contains(commands, "2: QUIT"));
  EXPECT_TRUE(log.Has("Repeated remove UIN:uid-saved")) << log.Joined();
  EXPECT_TRUE(log.Has("Total received 1.")) << log.Joined();
  // No ".part" file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(sharing.path()), fs::directory_iterator()), 1);

  // The next pass takes the letter whose reading broke off.
  mail::TPop3Gateway next(sharing.path(), Scripted(server.port()), std::string(kKey), log.Callback());
  EXPECT_TRUE(next.Receive("YDExport"));
  EXPECT_EQ(ReadFile(sharing / Name(3)), "broken");
  EXPECT_TRUE(server.RemainingUids().empty());
}

TEST(Pop3FaultTest, AnUnreachableServerEndsThePassWithTheConnectionMessages) {
  TempDir sharing;
  LogLines log;
  mail::Pop3Settings settings = Scripted(1);  // nothing listens on port 1
  mail::TPop3Gateway gateway(sharing.path(), settings, std::string(kKey), log.Callback());
  EXPECT_FALSE(gateway.Receive("YDExport"));
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{
                "Error: Error POP3: Unsuccessful connecting to server. Error: \"Error while connecting socket.\"",
                "Error: ERROR on MailRead (Error while connecting socket.)"}));
}

// The server offers no STLS, so with StartTls required the gateway must stop before USER or PASS
// and the credentials never travel in clear text.
TEST(Pop3FaultTest, AServerWithoutStlsNeverSeesTheLoginWhenTlsIsRequired) {
  ScriptedPop3Server server(
      {{"uid-1", MakeRawLetter(mail::MakeSignedSubject("YDExport", 1, 1, kKey), {{Name(1), "x"}})}});
  TempDir sharing;
  LogLines log;
  mail::Pop3Settings settings = Scripted(server.port());
  settings.tls = mail::TlsMode::StartTls;
  mail::TPop3Gateway gateway(sharing.path(), settings, std::string(kKey), log.Callback());
  EXPECT_FALSE(gateway.Receive("YDExport"));
  for (const std::string& command : server.Commands()) {
    EXPECT_FALSE(command.starts_with("1: USER")) << command;
    EXPECT_FALSE(command.starts_with("1: PASS")) << command;
  }
  EXPECT_TRUE(fs::is_empty(sharing.path()));
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_TRUE(log.Lines()[0].starts_with("Error: Error POP3: Unsuccessful connecting to server. Error: \""))
      << log.Joined();
}

TEST(Pop3FaultTest, AStopRequestEndsAPassThatTheServerKeepsWaiting) {
  ScriptedPop3Server server(
      {{"uid-1", MakeRawLetter(mail::MakeSignedSubject("YDExport", 1, 1, kKey), {{Name(1), "x"}})}});
  // The server goes silent during the RETR of letter 1 in session 1. With a one-hour timeout, only
  // the stop token can end the pass. The loop waits up to 600 × 50 ms = 30 s for the stall.
  server.StallDuringRetr(1, 1);
  TempDir sharing;
  LogLines log;
  mail::Pop3Settings settings = Scripted(server.port());
  settings.timeoutSeconds = 3600;
  mail::TPop3Gateway gateway(sharing.path(), settings, std::string(kKey), log.Callback());
  std::stop_source stop;
  std::atomic<bool> done{false};
  bool result = true;
  std::thread receiver([&] {
    result = gateway.Receive("YDExport", stop.get_token());
    done = true;
  });
  for (int i = 0; i < 600 && !server.Stalled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(server.Stalled());
  // done being still false shows the pass is blocked and not finished on its own. Reading result
  // after join is ordered by the join.
  EXPECT_FALSE(done);
  stop.request_stop();
  receiver.join();
  EXPECT_FALSE(result);
  EXPECT_TRUE(fs::is_empty(sharing.path()));
  // A stop request is reported as a timed-out operation, and the pass returns false.
  EXPECT_TRUE(log.Has("Error: ERROR on MailRead (Operation timed out.)")) << log.Joined();
}

}  // namespace
}  // namespace jvr::test
