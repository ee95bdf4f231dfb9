/*
 * Unit tests of the service settings. ReadConnectionIni reads Connection.ini from a home folder,
 * takes the section of the service's side, decrypts the user name and password with that side's
 * pass phrase from the site settings, and takes the log folder, the extended-log switch and the
 * lock wait. SetupConnection then passes the lock wait on to a connection. Further tests cover the
 * refusal to read a parameter the service kind does not read, the start verdict on computer name
 * and version, and the per-key time totals of TTimeCounter.
 */
#include <gtest/gtest.h>

#include <string>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/settings/TParamsStorage.h"
#include "exchange/common/settings/TTimeCounter.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/common/shell/TStarterThread.h"
#include "platform/settings/SiteSettings.h"
#include "platform/text/Cp1251.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

using settings::ServiceKind;

// Produces a value as Connection.ini stores it; on failure the EXPECT reports the error text, but
// the possibly empty result is still returned.
std::string Encrypt(const std::string& text, std::string_view passPhrase) {
  std::string result, error;
  EXPECT_TRUE(crypto::EncryptConfigString(text, passPhrase, false, result, error, true)) << error;
  return result;
}

// --- ReadConnectionIni ---

struct IniCase {
  const char* title;
  ServiceKind kind;
  const char* ini;  // "{user}" and "{password}" stand for the encrypted values of the side
  // The value ReadConnectionIni must return when it does not throw.
  bool usable;
  const char* error;  // the exception's message, "" when none
};

void PrintTo(const IniCase& c, std::ostream* os) { *os << c.title; }

class ReadConnectionIniCases : public ::testing::TestWithParam<IniCase> {};

TEST_P(ReadConnectionIniCases, AnswersOrFailsWithTheServicesText) {
  const IniCase& c = GetParam();
  test::TempDir home;
  // The site settings come from a path where no file is written.
  const site::SiteSettings site(home / "no-site.ini");
  const bool web = c.kind == ServiceKind::WebIn || c.kind == ServiceKind::WebOut;
  // Each side has its own pass phrase, so the placeholders are encrypted for the side of the
  // case's kind.
  const std::string phrase = web ? site.PassPhraseWeb() : site.PassPhraseYD();
  std::string ini = c.ini;
  for (auto [key, value] : {std::pair{std::string("{user}"), Encrypt("jvr_user", phrase)},
                            std::pair{std::string("{password}"), Encrypt("s3cret", phrase)}}) {
    // Searches again from the start after each replacement, so every occurrence of the placeholder
    // is replaced.
    for (auto at = ini.find(key); at != std::string::npos; at = ini.find(key)) ini.replace(at, key.size(), value);
  }
  // An empty ini means no file at all: the "missing file" case expects false and no exception.
  if (!ini.empty()) test::WriteFile(home / "Connection.ini", ini);
  settings::TParamsStorage params(c.kind);
  try {
    // A missing file, section or key, or an empty Server, returns false; a value that cannot be
    // decrypted, a bad schema or a Windows log path throws instead.
    EXPECT_EQ(params.ReadConnectionIni(home.path(), site), c.usable);
    EXPECT_EQ(std::string(c.error), "");
    if (c.usable) {
      EXPECT_EQ(params.userName, "jvr_user");
      EXPECT_EQ(params.password, "s3cret");
    }
  } catch (const settings::SettingsError& e) {
    std::string expected = c.error;
    // 6 is the length of "{home}".
    if (const auto at = expected.find("{home}"); at != std::string::npos) expected.replace(at, 6, home.path().string());
    EXPECT_EQ(std::string(e.what()), expected);
  }
}

constexpr const char* kWebGood =
    "[CONNECTION_WEB]\nServer=db/jvr_web\nOraHome=0\nScheme=jvr_exch\nUserName={user}\nPassword={password}\n";
constexpr const char* kYdGood =
    "[CONNECTION_YD]\nServer=db/jvr_yd\nOraHome=1\nScheme=jvr_exch\nUserName={user}\nPassword={password}\n";

// The decryption messages differ by kind: web-in says "Error decrypting", while web-out and YD-out
// say "Error in decrypting". kWebGood given to YD-out shows that the other side's section is
// ignored, not rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadConnectionIniCases,
    ::testing::Values(
        IniCase{"web file usable with OraHome 0", ServiceKind::WebIn, kWebGood, true, ""},
        IniCase{"YD file usable", ServiceKind::YDIn, kYdGood, true, ""},
        IniCase{"missing file", ServiceKind::WebIn, "", false, ""},
        IniCase{"section of the other side", ServiceKind::YDOut, kWebGood, false, ""},
        IniCase{"OraHome missing", ServiceKind::WebOut,
                "[CONNECTION_WEB]\nServer=s\nScheme=x\nUserName={user}\nPassword={password}\n", false, ""},
        IniCase{"Server empty", ServiceKind::WebIn,
                "[CONNECTION_WEB]\nServer=\nOraHome=0\nScheme=x\nUserName={user}\nPassword={password}\n", false, ""},
        IniCase{"password missing", ServiceKind::YDIn,
                "[CONNECTION_YD]\nServer=s\nOraHome=0\nScheme=x\nUserName={user}\n", false, ""},
        IniCase{"web-in user name undecryptable", ServiceKind::WebIn,
                "[CONNECTION_WEB]\nServer=s\nOraHome=0\nScheme=x\nUserName=00FF\nPassword={password}\n", false,
                "Error decrypting user name: Error CryptDecrypt: NTE_BAD_DATA"},
        IniCase{"web-out user name undecryptable", ServiceKind::WebOut,
                "[CONNECTION_WEB]\nServer=s\nOraHome=0\nScheme=x\nUserName=00FF\nPassword={password}\n", false,
                "Error in decrypting user name: Error CryptDecrypt: NTE_BAD_DATA"},
        IniCase{"web-in password undecryptable", ServiceKind::WebIn,
                "[CONNECTION_WEB]\nServer=s\nOraHome=0\nScheme=x\nUserName={user}\nPassword=0011\n", false,
                "Error decrypting password: Error CryptDecrypt: NTE_BAD_DATA"},
        IniCase{"YD-out password undecryptable", ServiceKind::YDOut,
                "[CONNECTION_YD]\nServer=s\nOraHome=0\nScheme=x\nUserName={user}\nPassword=0011\n", false,
                "Error in decrypting password: Error CryptDecrypt: NTE_BAD_DATA"},
        IniCase{"schema that is no plain name", ServiceKind::WebIn,
                "[CONNECTION_WEB]\nServer=s\nOraHome=0\nScheme=x; drop\nUserName={user}\nPassword={password}\n", false,
                "Scheme \"x; drop\" of {home}/Connection.ini is not a valid schema name"},
        IniCase{"Windows journal folder", ServiceKind::YDIn,
                "[CONNECTION_YD]\nServer=s\nOraHome=0\nScheme=x\nUserName={user}\nPassword={password}\n"
                "[LOG]\nLogInPath=C:\\Logs\n",
                false, "The folder of LogInPath is a Windows path: C:\\Logs"}));

// Web-in takes LogInPath and web-out takes LogOutPath from the same [LOG] section.
TEST(ReadConnectionIni, TakesTheJournalFolderOfTheServiceAndExtendedLog) {
  test::TempDir home;
  const site::SiteSettings site(home / "no-site.ini");
  test::WriteFile(home / "Connection.ini",
                  "[CONNECTION_WEB]\nServer=db/jvr_web\nOraHome=0\nScheme=jvr_exch\nUserName=" +
                      Encrypt("u", site.PassPhraseWeb()) + "\nPassword=" + Encrypt("p", site.PassPhraseWeb()) +
                      "\n[LOG]\nLogInPath=logs/in\nLogOutPath=/var/log/out\nExtendedLog=1\n");
  settings::TParamsStorage in(ServiceKind::WebIn);
  ASSERT_TRUE(in.ReadConnectionIni(home.path(), site));
  // The relative "logs/in" is resolved against home, while logFolderSetting keeps the text as
  // written.
  EXPECT_EQ(in.logFolder, home / "logs" / "in");
  EXPECT_EQ(in.logFolderSetting, "logs/in");
  EXPECT_TRUE(in.extendedLog);
  settings::TParamsStorage out(ServiceKind::WebOut);
  ASSERT_TRUE(out.ReadConnectionIni(home.path(), site));
  // An absolute path is taken unchanged.
  EXPECT_EQ(out.logFolder, std::filesystem::path("/var/log/out"));
}

// --- the values read ---

// A parameter the service does not read is the program's mistake: reading it throws, never
// answers an empty text (the export service would otherwise send to an empty mail host).
TEST(TParamsStorage, ReadingAParameterTheServiceDoesNotReadThrowsInsteadOfAnsweringEmpty) {
  settings::TParamsStorage out(ServiceKind::WebOut);
  // Sets a value directly, with no database involved, so a name the kind reads answers normally.
  out.SetValue("SMTPServer", "mail.jvr.test");
  EXPECT_EQ(out.Text("SMTPServer"), "mail.jvr.test");
  // Returns the std::logic_error text, or "no error" if the read did not throw.
  const auto message = [&](const auto& read) {
    try {
      (void)read();
    } catch (const std::logic_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { return out.Text("SMTPSender"); }),
            "Exchange parameter SMTPSender is not one this service reads");
  EXPECT_EQ(message([&] { return out.Flag("Pop3Enable"); }),
            "Exchange parameter Pop3Enable is not one this service reads");
  EXPECT_EQ(message([&] { return out.Integer("IntervalWeb"); }),
            "Exchange parameter IntervalWeb is not one this service reads");
}

// Every connection of a service waits for another session's lock as long as the site settings say;
// a value that is no positive whole number stops the start with the site settings' text.
TEST(ReadConnectionIni, GivesEveryConnectionTheSiteSettingsLockWait) {
  test::TempDir home;
  const site::SiteSettings phrases(home / "no-site.ini");
  test::WriteFile(home / "Connection.ini", "[CONNECTION_YD]\nServer=db/jvr_yd\nOraHome=0\nScheme=jvr_exch\nUserName=" +
                                               Encrypt("u", phrases.PassPhraseYD()) +
                                               "\nPassword=" + Encrypt("p", phrases.PassPhraseYD()) + "\n");
  settings::TParamsStorage byDefault(ServiceKind::YDOut);
  ASSERT_TRUE(byDefault.ReadConnectionIni(home.path(), phrases));
  // Without a LockWaitSeconds setting, the wait is 30 seconds, held in milliseconds.
  EXPECT_EQ(byDefault.lockWaitMs, 30'000);

  test::WriteFile(home / "site.ini", "[LIMITS]\nLockWaitSeconds=7\n");
  settings::TParamsStorage params(ServiceKind::YDOut);
  ASSERT_TRUE(params.ReadConnectionIni(home.path(), site::SiteSettings(home / "site.ini")));
  settings::TdmConnection connection;
  // The setting reaches a connection only through SetupConnection, after a successful
  // ReadConnectionIni: 7 seconds become 7'000 ms.
  params.SetupConnection(connection);
  EXPECT_EQ(connection.lockTimeoutMs, 7'000);

  test::WriteFile(home / "site.ini", "[LIMITS]\nLockWaitSeconds=soon\n");
  try {
    (void)params.ReadConnectionIni(home.path(), site::SiteSettings(home / "site.ini"));
    ADD_FAILURE() << "no error";
  } catch (const settings::SettingsError& e) {
    EXPECT_EQ(std::string(e.what()), (home / "site.ini").string() +
                                         ": [LIMITS] LockWaitSeconds must be a positive whole number, not \"soon\"");
  }
}

// --- the verdict ---

TEST(StartVerdict, NeedsTheSameComputerNameAndTheServiceVersion) {
  using shell::StartVerdict;
  using shell::TStarterThread;
  struct Case {
    const char* registered;
    const char* version;
    bool mayStart;
    StartVerdict::Reason reason;
  };
  for (const Case& c :
       {Case{"HOST1", "2.9.2.0", true, StartVerdict::kNone}, Case{"HOST1", "2.9.2.0.15", true, StartVerdict::kNone},
        Case{"host1", "2.9.2.0", false, StartVerdict::kWrongComputer},
        Case{"", "2.9.2.0", false, StartVerdict::kWrongComputer},
        Case{"HOST2", "2.9.1.0", false, StartVerdict::kWrongComputer},
        Case{"HOST1", "2.9.1.0", false, StartVerdict::kWrongVersion},
        Case{"HOST1", "2.9.2", false, StartVerdict::kWrongVersion}}) {
    const StartVerdict v = TStarterThread::Decide(c.registered, "HOST1", c.version);
    EXPECT_EQ(v.mayStart, c.mayStart) << c.registered << " " << c.version;
    EXPECT_EQ(v.reason, c.reason) << c.registered << " " << c.version;
  }
}

// --- TTimeCounter ---

TEST(TTimeCounter, FormatsTotalsInMinutesAndSeconds) {
  settings::TTimeCounter counter;
  // Totals are kept in milliseconds per key, and each Add adds to the key's total.
  counter.Add("a", 999);
  counter.Add("b", 60'000);
  counter.Add("c", 125'000);
  counter.Add("c", 400);
  // 999 ms is under a minute and formats as "0", the same as a key never added.
  EXPECT_EQ(counter.FormatTime("a"), "0");
  EXPECT_EQ(counter.FormatTime("b"), "1 min 0 sec");
  // 125'000 + 400 = 125'400 ms formats as 2 min 5 sec, dropping the 400 ms, while GetTime keeps
  // the exact total.
  EXPECT_EQ(counter.FormatTime("c"), "2 min 5 sec");
  EXPECT_EQ(counter.FormatTime("unknown"), "0");
  EXPECT_EQ(counter.GetTime("c"), 125'400);
  // Clear resets every key, so afterwards "c" reads 0.
  counter.Clear();
  EXPECT_EQ(counter.GetTime("c"), 0);
}

}  // namespace
}  // namespace jvr
