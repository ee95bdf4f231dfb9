// What the invitation window decides without widgets: addresses, templates, its settings in
// JVRAdmin.ini, the letter text, the counters and the saved log's name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "admin/common/config/IniSecret.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/invitation/InvitationAddresses.h"
#include "admin/web/invitation/InvitationLogins.h"
#include "admin/web/invitation/InvitationSettings.h"
#include "admin/web/invitation/LetterTemplates.h"
#include "admin/web/invitation/SendLog.h"
#include "admin/web/invitation/SendRun.h"
#include "platform/text/IniFile.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {
namespace {

using jvr::test::ReadFile;
using jvr::test::TempDir;
using jvr::test::WriteFile;
using Lines = std::vector<std::string>;

constexpr const char* kPhrase = "test phrase";

// One address and whether IsInvitationAddress should accept it.
struct AddressCase {
  const char* address;
  bool valid;
};

// Going by the cases, only plain Latin letters, digits, points, underscores and hyphens pass, with
// one at sign and something before it. After the at sign there must be at least three characters,
// one of them a point that is not the last: "user@.ab" passes, while "user@.a" and "user@mail."
// fail.
TEST(InvitationAddress, IsCheckedByItsCharactersAndItsDomainsPoint) {
  const AddressCase cases[] = {
      {"ivan.petrov@mail.example", true},
      {"a_b-c@x.ru", true},
      {"user@.ab", true},        // a domain that begins with its point, three characters
      {"user@mail.", false},     // its only point is the last character
      {"user@ab", false},        // no point
      {"user@.a", false},        // two characters after the at sign
      {"@mail.example", false},  // nothing before it
      {"user.mail.example", false},
      {"user+tag@mail.example", false},
      {"иван@mail.example", false},
      {"user@почта.рф", false},
      {"user@mail@example.ru", false},
  };
  // Streaming the address names the failing case in the test output.
  for (const AddressCase& c : cases) EXPECT_EQ(IsInvitationAddress(c.address), c.valid) << c.address;
}

TEST(InvitationAddress, FieldsAreSplitAtTheWindowsOwnSeparators) {
  // Splitting does not validate: "c@d" comes back although IsInvitationAddress refuses it.
  EXPECT_EQ(InvitationAddresses("a@b.ru; c@d"), (Lines{"a@b.ru", "c@d"}));
  EXPECT_EQ(InvitationAddresses("a@b.ru/c@d.ru\\e@f.ru (g@h.ru) [i@j.ru]\tk@l.ru"),
            (Lines{"a@b.ru", "c@d.ru", "e@f.ru", "g@h.ru", "i@j.ru", "k@l.ru"}));
  // A field holding nothing but separators is returned whole as one entry rather than as an empty
  // list.
  EXPECT_EQ(InvitationAddresses(" ;, "), (Lines{" ;, "}));
}

// "##" ends a line. Text after the last mark is dropped, so "a##b" gives only "a".
TEST(LetterTemplate, DefaultTextsEndEachLineAtTheirMarkAndDropWhatFollowsTheLast) {
  EXPECT_EQ(SplitDefaultText("a##b##"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitDefaultText("a##b"), (Lines{"a"}));
  // A leading mark yields no line, but a doubled mark in the middle yields an empty one.
  EXPECT_EQ(SplitDefaultText("##a####b##"), (Lines{"a", "", "b"}));
  // The shipped body default gives the four indented placeholder lines that a missing body file
  // falls back to.
  EXPECT_EQ(SplitDefaultText(rstrMailBodyDefault),
            (Lines{"       Клиент: %CLIENT_NAME%", "       Логин: %LOGIN%", "       Пароль: %PASSWORD%",
                   "       Дата блокировки: %BLOCK_DATE%"}));
}

TEST(LetterTemplate, IsReadAsWindows1251LinesAndWrittenBackWithCrLf) {
  TempDir dir;
  // A missing file gives the default text.
  EXPECT_EQ(LoadLetterTemplate(dir.path(), LetterPart::Body).size(), 4u);
  // The first line ends in CRLF and the last in LF only; both ends are accepted and stripped.
  WriteFile(dir / "JVRAdminMailHeader.txt", "\xc4\xee\xe1\xf0\xfb\xe9 \xe4\xe5\xed\xfc!\r\n\r\nline 3\n");
  EXPECT_EQ(LoadLetterTemplate(dir.path(), LetterPart::Header), (Lines{"Добрый день!", "", "line 3"}));
  SaveLetterTemplate(dir.path(), LetterPart::Footer, {"До свидания", ""});
  // The trailing empty line still gets its own CRLF, so two lines end in two CRLF pairs.
  EXPECT_EQ(ReadFile(dir / "JVRAdminMailFooter.txt"), "\xc4\xee \xf1\xe2\xe8\xe4\xe0\xed\xe8\xff\r\n\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "JVRAdminMailFooter.txt").c_str(), &st), 0);
  // Only the permission bits are compared: the template is readable and writable by its owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A text that Windows-1251 cannot hold whole is written as UTF-8 after a byte-order mark and read
// back whole; one it can hold stays Windows-1251.
TEST(LetterTemplate, ThatWindows1251CannotHoldIsKeptWhole) {
  TempDir dir;
  SaveLetterTemplate(dir.path(), LetterPart::Body, {"Grüße, %CLIENT_NAME% 😀", "Пароль: %PASSWORD%"});
  // The UTF-8 byte-order mark leads the file, and the text follows as UTF-8 because "ü", "ß" and
  // the emoji have no Windows-1251 byte.
  EXPECT_EQ(ReadFile(dir / "JVRAdminMailBody.txt"), "\xEF\xBB\xBFGrüße, %CLIENT_NAME% 😀\r\nПароль: %PASSWORD%\r\n");
  EXPECT_EQ(LoadLetterTemplate(dir.path(), LetterPart::Body), (Lines{"Grüße, %CLIENT_NAME% 😀", "Пароль: %PASSWORD%"}));
  SaveLetterTemplate(dir.path(), LetterPart::Body, {"Пароль €"});
  // The euro sign exists in Windows-1251 as 0x88, so this text stays single-byte, without a mark.
  EXPECT_EQ(ReadFile(dir / "JVRAdminMailBody.txt"), "\xcf\xe0\xf0\xee\xeb\xfc \x88\r\n");
  // With no byte-order mark the file is decoded as Windows-1251 and gives the same text back.
  EXPECT_EQ(LoadLetterTemplate(dir.path(), LetterPart::Body), (Lines{"Пароль €"}));
}

TEST(LetterTemplate, ThatCannotBeReadOrWrittenNamesItsFile) {
  TempDir dir;
  // A folder at the template's path makes reading fail.
  std::filesystem::create_directory(dir / "JVRAdminMailLoginAbsent.txt");
  try {
    (void)LoadLetterTemplate(dir.path(), LetterPart::LoginAbsent);
    FAIL() << "a folder was read as a template";
  } catch (const std::exception& e) {
    // The message is compared exactly as the code words it.
    EXPECT_EQ(std::string(e.what()),
              "Error proccessing " + (dir / "JVRAdminMailLoginAbsent.txt").string() + ". Is a directory");
  }
  try {
    SaveLetterTemplate(dir / "missing", LetterPart::Header, {"x"});
    FAIL() << "a template was written into a missing folder";
  } catch (const std::exception& e) {
    // Only the prefix up to ". " is checked, since the reason after it comes from the system;
    // rfind at 0 returning 0 is a starts-with test.
    EXPECT_EQ(
        std::string(e.what()).rfind("Error saving " + (dir / "missing" / "JVRAdminMailHeader.txt").string() + ". ", 0),
        0u)
        << e.what();
  }
}

TEST(InvitationSettings, HaveTheirDefaultsInAFreshFile) {
  TempDir dir;
  // The ini file is created with owner-only permissions.
  text::IniFile ini(dir / "JVRAdmin.ini", 0600);
  const InvitationSettings s = LoadInvitationSettings(ini, kPhrase);
  EXPECT_FALSE(s.saveOnExit);
  EXPECT_FALSE(s.authRequired);
  EXPECT_FALSE(s.tls);
  // The port is kept as text, not as a number.
  EXPECT_EQ(s.smtpPort, "25");
  EXPECT_EQ(s.subject, "Приглашение - JVR");
  EXPECT_EQ(s.authPassword, "");
}

TEST(InvitationSettings, KeepTheSmtpPasswordEncryptedAndRewriteAClearOne) {
  TempDir dir;
  // Flags are accepted as "1" or "yes", and the password starts out unencrypted.
  WriteFile(dir / "JVRAdmin.ini",
            "[Mail]\nSaveOnExit=1\nAuthRequired=yes\nTls=1\nAuthPassword=Пароль-1\nSMTPPort=465\n[Content]\n"
            "Subject=Привет\n");
  text::IniFile ini(dir / "JVRAdmin.ini", 0600);
  InvitationSettings s = LoadInvitationSettings(ini, kPhrase);
  EXPECT_TRUE(s.saveOnExit);
  EXPECT_TRUE(s.authRequired);
  EXPECT_TRUE(s.tls);
  EXPECT_EQ(s.smtpPort, "465");
  EXPECT_EQ(s.subject, "Привет");
  EXPECT_EQ(s.authPassword, "Пароль-1");
  // Read once, the clear password is gone from the file.
  const std::string stored = text::IniFile(dir / "JVRAdmin.ini").ReadString("Mail", "AuthPassword");
  EXPECT_NE(stored, "Пароль-1");
  EXPECT_EQ(ReadFile(dir / "JVRAdmin.ini").find("Пароль-1"), std::string::npos);
  // ReadIniSecret decrypts the rewritten value under the same phrase.
  EXPECT_EQ(admincommon::ReadIniSecret(ini, "Mail", "AuthPassword", kPhrase), "Пароль-1");

  s.authPassword = "second secret";
  s.authRequired = false;
  SaveInvitationSettings(ini, s, kPhrase);
  EXPECT_EQ(ReadFile(dir / "JVRAdmin.ini").find("second secret"), std::string::npos);
  // Flags are written back as "NO" rather than in the form they were read.
  EXPECT_EQ(ini.ReadString("Mail", "AuthRequired"), "NO");
  EXPECT_EQ(LoadInvitationSettings(ini, kPhrase).authPassword, "second secret");
  // Under another pass phrase the stored text does not decrypt: no password, and the stored one
  // stays as it is (writing it again would lose it).
  const std::string cipher = ini.ReadString("Mail", "AuthPassword");
  EXPECT_EQ(LoadInvitationSettings(ini, "another phrase").authPassword, "");
  EXPECT_EQ(ini.ReadString("Mail", "AuthPassword"), cipher);
  EXPECT_EQ(LoadInvitationSettings(ini, kPhrase).authPassword, "second secret");
}

// A password that Windows-1251 cannot hold whole would be stored with "?" in its place: it is
// refused, and the file stays as it was.
TEST(InvitationSettings, RefuseToStoreAPasswordWindows1251CannotHoldWhole) {
  TempDir dir;
  text::IniFile ini(dir / "JVRAdmin.ini", 0600);
  admincommon::WriteIniSecret(ini, "Mail", "AuthPassword", "Пароль-1", kPhrase);
  const std::string before = ReadFile(dir / "JVRAdmin.ini");
  try {
    // "Grüße-1" has two characters Windows-1251 lacks, so the write throws before touching the
    // file.
    admincommon::WriteIniSecret(ini, "Mail", "AuthPassword", "Grüße-1", kPhrase);
    FAIL() << "a password was stored with characters lost";
  } catch (const admincommon::UnstorableSecret& e) {
    // Lacking lists each character that cannot be stored, in the order they appear.
    EXPECT_EQ(e.Lacking(), "üß");
    EXPECT_EQ(std::string(e.what()), "The password holds characters that cannot be stored: üß");
  }
  EXPECT_EQ(ReadFile(dir / "JVRAdmin.ini"), before);
  EXPECT_EQ(admincommon::ReadIniSecret(ini, "Mail", "AuthPassword", kPhrase), "Пароль-1");
}

// Builds a login row. The id is client times ten plus the login's length, which keeps the ids
// apart here: zeta 14, alpha 15. The password "<client><login>" follows the pattern the window
// test expects for a rebuildable password.
InvitationLogin Login(int client, const std::string& login, int flg, const std::string& pwd, int isTemp = 0) {
  InvitationLogin l;
  l.wbl_id = client * 10 + static_cast<int>(login.size());
  l.wbc_id = client;
  l.lgn = login;
  l.flg = flg;
  l.pwd = pwd;
  l.is_temp = isTemp;
  l.bdd = "01.02.2031";
  l.cln_ansi = "Клиент " + std::to_string(client);
  return l;
}

LetterTexts Texts() {
  // Header, login-absent text, per-login block and footer, in that order as the outputs bear out.
  return {{"H"}, {"Нет логина у %CLIENT_NAME%"}, {"%LOGIN%/%PASSWORD%/%BLOCK_DATE%/%CLIENT_NAME%"}, {"F"}};
}

TEST(InvitationLetter, TellsEachLoginsPasswordOrHowToGetOne) {
  TInvitationLogins logins;
  // Alpha has flg 1 and zeta 0. Client 2's login is left out because only client 1's letter is
  // built.
  logins.Append({Login(1, "zeta", 0, "1zeta"), Login(1, "alpha", 1, "1alpha"), Login(2, "other", 0, "2other")});
  int generated = 0;
  const auto generate = [&] { return "gen" + std::to_string(++generated); };
  // Logins come sorted by name, each block after an empty line. The list name "ignored" is unused
  // when logins exist, and flg 1 without a typed password gives rstrPasswordUnknown.
  EXPECT_EQ(
      BuildMessageText(logins, Texts(), "ignored", 1, false, false, generate),
      "H\r\n\r\nalpha/" + rstrPasswordUnknown + "/01.02.2031/Клиент 1\r\n\r\nzeta/1zeta/01.02.2031/Клиент 1\r\nF\r\n");
  // A password typed in the window is told.
  logins.SetPassword("alpha", "Typed-1");
  EXPECT_EQ(BuildMessageText(logins, Texts(), "", 1, false, false, generate),
            "H\r\n\r\nalpha/Typed-1/01.02.2031/Клиент 1\r\n\r\nzeta/1zeta/01.02.2031/Клиент 1\r\nF\r\n");
  // Without logins: the login-absent text with the name of the client list.
  EXPECT_EQ(BuildMessageText(logins, Texts(), "Без логина", 3, false, false, generate),
            "H\r\nНет логина у Без логина\r\nF\r\n");
  // With temporary mode off (sixth argument false) the generator is never called.
  EXPECT_EQ(generated, 0);
}

TEST(InvitationLetter, GeneratesATemporaryPasswordOncePerLoginInARun) {
  TInvitationLogins logins;
  logins.Append({Login(1, "temp", 0, "1temp", 1), Login(1, "kept", 0, "1kept", 0)});
  int generated = 0;
  const auto generate = [&] { return "gen" + std::to_string(++generated); };
  // A preview names the password to come and makes none.
  EXPECT_NE(BuildMessageText(logins, Texts(), "", 1, true, true, generate).find("temp/" + vrstrPasswordWillBeGenerated),
            std::string::npos);
  EXPECT_EQ(generated, 0);
  // StartRun opens a run; within one run a generated password is kept and reused.
  logins.StartRun();
  const std::string first = BuildMessageText(logins, Texts(), "", 1, false, true, generate);
  const std::string second = BuildMessageText(logins, Texts(), "", 1, false, true, generate);
  // The second build in the same run reuses gen1 rather than calling the generator again.
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("temp/gen1/"), std::string::npos);
  EXPECT_NE(first.find("kept/1kept/"), std::string::npos);
  // Index 1 because logins are sorted: "kept" comes before "temp".
  const InvitationLogin& temp = *logins.OfClient(1)[1];
  EXPECT_EQ(temp.lgn, "temp");
  EXPECT_EQ(temp.flg, 1);
  EXPECT_EQ(temp.pwd_res, 1);
  EXPECT_EQ(temp.pwd, "gen1");
  // The next run makes a new one.
  logins.StartRun();
  // After a new StartRun the generator is called again and gives gen2.
  EXPECT_NE(BuildMessageText(logins, Texts(), "", 1, false, true, generate).find("temp/gen2/"), std::string::npos);
}

TEST(InvitationLetter, PutsValuesInAsTheyStandAndKnowsNoBlockDateOf3030) {
  // Substitution is a single pass: the "%PASSWORD%" inserted for %LOGIN% is not replaced again.
  EXPECT_EQ(FillPlaceholders("%LOGIN% %PASSWORD%", {{"%LOGIN%", "%PASSWORD%"}, {"%PASSWORD%", "p"}}), "%PASSWORD% p");
  // Matching is case-sensitive, and every occurrence is replaced.
  EXPECT_EQ(FillPlaceholders("%login% %LOGIN%%LOGIN%", {{"%LOGIN%", "x"}}), "%login% xx");
  TInvitationLogins logins;
  InvitationLogin l = Login(1, "a", 0, "1a");
  l.bdd = "01.01.3030";
  logins.Append({l});
  // An empty generator is enough because temporary mode is off.
  EXPECT_EQ(BuildMessageText(logins, Texts(), "", 1, false, false, {}),
            "H\r\n\r\na/1a/" + vrstrBlockDateNotExists + "/Клиент 1\r\nF\r\n");
}

TEST(InvitationRun, EndsWhenTheLastPendingLetterIsAnswered) {
  InvitationRun run;
  run.Start();
  // Started with nothing queued, the run already counts as finished.
  EXPECT_TRUE(run.Finished());
  run.LetterQueued();
  run.LetterQueued();
  // Error counts an error without answering a queued letter.
  run.Error();
  // The first answer leaves one letter pending, so false.
  EXPECT_FALSE(run.LetterSent());
  // This answers the last pending letter, so true; errors now total 2.
  EXPECT_TRUE(run.LetterFailed());
  EXPECT_EQ(run.Sent(), 1);
  EXPECT_EQ(run.Errors(), 2);
  EXPECT_EQ(FillCounts(vrstrSendingFinishedLog, 1, 2), "Отправка завершена. Успешно отправлено: 1 Ошибок: 2");
  // Only the first two "%d" are filled; the third stays as text.
  EXPECT_EQ(FillCounts("%d of %d, %d", 10, 20), "10 of 20, %d");
}

TEST(SendLog, IsNamedByEmitentFilialAndTime) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 0;
  time.tm_mday = 2;
  time.tm_hour = 3;
  time.tm_min = 4;
  time.tm_sec = 5;
  // Emitent "7" is padded to four digits and filial "1" to two, giving "000701". tm_year counts
  // from 1900 and tm_mon from 0, so the time reads 20260102030405.
  EXPECT_EQ(SendLogFileName("/f", "7", "1", time), "/f/000701_sendlog_20260102030405.log");
  // Longer numbers are kept whole, not cut.
  EXPECT_EQ(SendLogFileName("/f", "12345", "123", time), "/f/12345123_sendlog_20260102030405.log");
  TempDir dir;
  SaveSendLog(dir / "x.log", {"Начинаем", "ok"});
  // The log is written as Windows-1251 with CRLF line ends.
  EXPECT_EQ(ReadFile(dir / "x.log"), "\xcd\xe0\xf7\xe8\xed\xe0\xe5\xec\r\nok\r\n");
}

}  // namespace
}  // namespace jvr::webadmin::test
