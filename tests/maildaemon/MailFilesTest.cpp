/*
 * Tests the mail daemon's files, each in a fresh temporary home folder. The settings tests cover
 * the keys written on first start, the 0640 mode and the journal path, auth flag and idle delay
 * rules, plus where the database password comes from. The journal tests cover stamped CRLF lines,
 * a single writer, escaping of control characters and failure in a missing folder. The language
 * tests cover the built-in Windows-1251 file and how files are chosen and layered by language id,
 * and the template tests cover letter templates. Parameterised suites drive the settings and
 * language rules, and PrintTo labels each case by its title.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "maildaemon/MailDaemonSettings.h"
#include "maildaemon/MailJournal.h"
#include "maildaemon/MailTexts.h"
#include "platform/text/Cp1251.h"
#include "platform/text/IniFile.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

namespace fs = std::filesystem;
using namespace jvr::maildaemon;

mode_t ModeOf(const fs::path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  // Masks off the file type bits, so the result compares directly with octal literals such as
  // 0640.
  return st.st_mode & 0777;
}

TEST(MailDaemonSettings, TheFirstStartWritesEveryKeyButSubjectAndLanguageMode0640) {
  TempDir home("jvrmd");
  MailDaemonSettings s;
  // The file does not exist yet, so s keeps its defaults and WriteSettings writes them all out.
  ReadSettings(home / "JVRMD.ini", home.path(), s);
  WriteSettings(home / "JVRMD.ini", s);
  EXPECT_EQ(ModeOf(home / "JVRMD.ini"), 0640u);
  const text::IniFile ini(home / "JVRMD.ini");
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
      {"ORACLE", {"OraHome", "TNS", "CurrentSchema", "User", "Password"}},
      {"Management", {"IdleDelay", "IdleBetweenMailDelay", "Debug", "MDEnabled"}},
      {"Journal", {"FileName"}},
      {"Mail", {"AuthRequired", "AuthUser", "AuthPassword", "MailSender", "SMTPHost", "SMTPPort", "Tls"}},
  };
  // Comparing whole key lists also checks key order, and shows that no Subject or language key is
  // written.
  for (const auto& [section, keys] : expected) EXPECT_EQ(ini.ReadSection(section), keys) << section;
  EXPECT_EQ(ini.ReadString("ORACLE", "TNS"), "KELMARIX");
  EXPECT_EQ(ini.ReadString("ORACLE", "CurrentSchema"), "JVR");
  EXPECT_EQ(ini.ReadString("ORACLE", "User"), "JVR");
  EXPECT_EQ(ini.ReadString("ORACLE", "Password"), "");  // no built-in password in the file
  // The default journal lies in the home folder passed to ReadSettings.
  EXPECT_EQ(ini.ReadString("Journal", "FileName"), (home / "JVRMD.jrn").string());
  EXPECT_EQ(ini.ReadString("Mail", "AuthRequired"), "NO");
  EXPECT_EQ(ini.ReadString("Mail", "SMTPPort"), "25");
  EXPECT_EQ(ini.ReadString("Management", "IdleDelay"), "10");
  EXPECT_EQ(ini.ReadString("Management", "MDEnabled"), "1");
}

TEST(MailDaemonSettings, AnExistingFileIsRewrittenMode0640WhateverItsModeAndTheUmask) {
  TempDir home("jvrmd");
  // Each pass rewrites the file starting from a different mode.
  for (const mode_t old : {0666u, 0644u, 0600u}) {
    WriteFile(home / "JVRMD.ini", "[ORACLE]\nPassword=secret\n");
    ASSERT_EQ(::chmod((home / "JVRMD.ini").c_str(), old), 0);
    // With umask 0 nothing masks bits off, so a result of 0640 can only come from WriteSettings;
    // the old umask is put back after writing.
    const mode_t umask = ::umask(0);
    MailDaemonSettings s;
    ReadSettings(home / "JVRMD.ini", home.path(), s);
    WriteSettings(home / "JVRMD.ini", s);
    ::umask(umask);
    EXPECT_EQ(ModeOf(home / "JVRMD.ini"), 0640u) << std::oct << old;
    // The password read from the file survives the rewrite.
    EXPECT_EQ(text::IniFile(home / "JVRMD.ini").ReadString("ORACLE", "Password"), "secret");
  }
}

TEST(MailDaemonSettings, TheDatabasePasswordComesFromTheIniOrTheSiteSettingsOnly) {
  TempDir home("jvrmd");
  // Points the site settings at a file that does not exist yet, so the first call finds no
  // password anywhere.
  setenv("JVR_SETTINGS", (home / "jvr.ini").c_str(), 1);
  MailDaemonSettings s;
  try {
    (void)s.DatabasePassword();
    ADD_FAILURE() << "a password without any setting";
  } catch (const MissingPassword& e) {
    EXPECT_STREQ(e.what(),
                 "No database password: set [ORACLE] Password in JVRMD.ini or [SECRETS] MailDaemonPassword in the site "
                 "settings");
  }
  WriteFile(home / "jvr.ini", "[SECRETS]\nMailDaemonPassword=FromSite\n");
  // With no ini password, the site settings supply it.
  EXPECT_EQ(s.DatabasePassword(), "FromSite");
  s.password = "FromIni";
  // Once the ini password is set, it takes precedence over the site value.
  EXPECT_EQ(s.DatabasePassword(), "FromIni");
  // Unset so later tests in the same process do not pick up the site file.
  unsetenv("JVR_SETTINGS");
}

// One table row: the ini text written before a read and write round trip, and the values expected
// afterwards.
struct SettingsCase {
  const char* title;
  std::string ini;
  std::string fileName;      // written back, "%HOME%" for the home folder
  std::string authRequired;  // written back
  std::string idleDelay;
};

// Lets gtest name each case by its title instead of dumping the struct's bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.title; }

class SettingsRules : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsRules, AreAppliedAndWrittenBack) {
  const SettingsCase& c = GetParam();
  TempDir home("jvrmd");
  WriteFile(home / "JVRMD.ini", c.ini);
  MailDaemonSettings s;
  ReadSettings(home / "JVRMD.ini", home.path(), s);
  WriteSettings(home / "JVRMD.ini", s);
  const text::IniFile ini(home / "JVRMD.ini");
  EXPECT_EQ(ini.ReadString("Journal", "FileName"),
            std::regex_replace(c.fileName, std::regex("%HOME%"), home.path().string()));
  EXPECT_EQ(ini.ReadString("Mail", "AuthRequired"), c.authRequired);
  EXPECT_EQ(ini.ReadString("Management", "IdleDelay"), c.idleDelay);
}

// A bare journal name is moved into the home folder, while an absolute path is kept. "yes" is
// written back as YES and "Y" as NO. An IdleDelay of 0 is raised to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRules,
    ::testing::Values(
        SettingsCase{"bare file name", "[Journal]\nFileName=daemon.log\n", "%HOME%/daemon.log", "NO", "10"},
        SettingsCase{"file name with a folder", "[Journal]\nFileName=/var/log/jvr/md.jrn\n", "/var/log/jvr/md.jrn",
                     "NO", "10"},
        SettingsCase{"auth in lower case", "[Mail]\nAuthRequired=yes\n", "%HOME%/JVRMD.jrn", "YES", "10"},
        SettingsCase{"auth anything else", "[Mail]\nAuthRequired=Y\n", "%HOME%/JVRMD.jrn", "NO", "10"},
        SettingsCase{"idle delay 0 becomes 1", "[Management]\nIdleDelay=0\n", "%HOME%/JVRMD.jrn", "NO", "1"}));

TEST(MailJournal, AppendsStampedLinesEndedByCrLf) {
  TempDir home("jvrmd");
  // The earlier line shows that Open appends rather than truncating.
  WriteFile(home / "JVRMD.jrn", "earlier\r\n");
  MailJournal journal;
  journal.Open(home / "JVRMD.jrn");
  journal.Write("Starting JVR Mail Daemon service...");
  const std::string text = ReadFile(home / "JVRMD.jrn");
  // The stamp is a two-digit, two-digit, four-digit date with a millisecond time, then "> ", the
  // message and CR LF.
  EXPECT_TRUE(std::regex_match(text, std::regex("earlier\r\n\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}> "
                                                "Starting JVR Mail Daemon service\\.\\.\\.\r\n")))
      << text;
  // A second journal on a file the first still holds open must be refused.
  MailJournal second;
  try {
    second.Open(home / "JVRMD.jrn");
    FAIL() << "a second writer was let in";
  } catch (const MailJournalError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Error. Creating journal file. " + (home / "JVRMD.jrn").string() + ": another program writes into it");
  }
}

TEST(MailJournal, AMessageWithControlCharactersStaysOneLine) {
  TempDir home("jvrmd");
  MailJournal journal;
  journal.Open(home / "JVRMD.jrn");
  // The CR LF, fake stamp and BEL come back as the literal escapes \r, \n and \x07, so the message
  // cannot start a line of its own.
  journal.Write("Invalid address: a@b.test\r\n01.01.2026 00:00:00.000> forged\x07");
  const std::string text = ReadFile(home / "JVRMD.jrn");
  EXPECT_TRUE(std::regex_match(text, std::regex("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}> "
                                                "Invalid address: a@b\\.test\\\\r\\\\n01\\.01\\.2026 "
                                                "00:00:00\\.000> forged\\\\x07\r\n")))
      << text;
}

TEST(MailJournal, AFolderThatDoesNotExistFailsTheOpen) {
  TempDir home("jvrmd");
  MailJournal journal;
  try {
    // Open does not create missing folders; the error ends with the system's message.
    journal.Open(home / "missing" / "JVRMD.jrn");
    FAIL();
  } catch (const MailJournalError& e) {
    EXPECT_EQ(std::string(e.what()), "Error. Creating journal file. " + (home / "missing" / "JVRMD.jrn").string() +
                                         ": No such file or directory");
  }
}

TEST(LanguageFiles, TheBuiltInFileIsWindows1251WithQuotedValuesInTableOrder) {
  TempDir home("jvrmd");
  MailTexts texts;
  // With language id 25, LoadLanguage writes JVRMDLang_ru.ini into the home folder, and the next
  // line reads it.
  LoadLanguage(home.path(), 25, texts);
  const std::string raw = ReadFile(home / "JVRMDLang_ru.ini");
  const std::string utf8 = text::Cp1251ToUtf8(raw);
  // Searching the raw bytes for the Windows-1251 form shows the file is not stored as UTF-8.
  EXPECT_NE(raw.find(text::Utf8ToCp1251("rstrYourLogin=\"Ваш логин\"")), std::string::npos);
  // Checks the layout: the TITLE section with the id, a blank line, then WORDS in table order with
  // values quoted and inner quotes left as they are.
  EXPECT_NE(utf8.find("[TITLE]\nrstrLANGID=25\n\n[WORDS]\nrstrLetterSent=\"Письмо по адресу \"%s\" отправлено. Тема: "
                      "\"%s\". ID=%s\"\nrstrYourLogin=\"Ваш логин\"\n"),
            std::string::npos)
      << utf8;
  EXPECT_TRUE(utf8.ends_with("rstrBlockDateNotExists=\"не задана\"\n"));
  const text::IniFile ini(home / "JVRMDLang_ru.ini");
  // The WORDS section holds 33 entries.
  EXPECT_EQ(ini.ReadSection("WORDS").size(), 33u);
  // The value comes back without its surrounding quotes.
  EXPECT_EQ(ini.ReadString("WORDS", "rstr_msg_SMTPConnected"), "SMTP-cоединение установлено");
}

struct LanguageCase {
  const char* title;
  int langId;
  // Each file's text is written converted to Windows-1251, as the loop in the test shows.
  std::vector<std::pair<std::string, std::string>> files;  // name, UTF-8 content (written as Windows-1251)
  std::string pass;                                        // rstrPass afterwards
  std::string yourLogin;                                   // rstrYourLogin afterwards
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.title; }

class LanguageChoice : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageChoice, AppliesTheFilesOfTheLanguage) {
  const LanguageCase& c = GetParam();
  TempDir home("jvrmd");
  // Files are converted before writing because the language files are stored in Windows-1251.
  for (const auto& [name, content] : c.files) WriteFile(home / name, text::Utf8ToCp1251(content));
  MailTexts texts;
  LoadLanguage(home.path(), c.langId, texts);
  EXPECT_EQ(texts["rstrPass"], c.pass);
  EXPECT_EQ(texts["rstrYourLogin"], c.yourLogin);
  // No case's file sets rstrClientName, so it keeps its built-in text.
  EXPECT_EQ(texts["rstrClientName"], "Наименование клиента");
}

// Id 25 ignores files even when they claim that id, and a file changes only the keys it names.
// Blanks inside quotes are kept, and a file with another rstrLANGID is skipped. Files apply in
// name order: aa sets both texts, then zz overrides only rstrPass with "Last".
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    ::testing::Values(
        LanguageCase{"language 25 reads no file",
                     25,
                     {{"JVRMDLang_en.ini", "[TITLE]\nrstrLANGID=25\n[WORDS]\nrstrPass=\"Password\"\n"}},
                     "Пароль",
                     "Ваш логин"},
        LanguageCase{"a file sets only one text",
                     9,
                     {{"JVRMDLang_en.ini", "[TITLE]\nrstrLANGID=9\n[WORDS]\nrstrPass=\"Password\"\n"}},
                     "Password",
                     "Ваш логин"},
        LanguageCase{"blanks inside the quotes are kept",
                     9,
                     {{"JVRMDLang_en.ini", "[TITLE]\nrstrLANGID=9\n[WORDS]\nrstrPass=\"  Pass word \"\n"}},
                     "  Pass word ",
                     "Ваш логин"},
        LanguageCase{"files of another language are left out",
                     9,
                     {{"JVRMDLang_de.ini", "[TITLE]\nrstrLANGID=7\n[WORDS]\nrstrPass=\"Kennwort\"\n"}},
                     "Пароль",
                     "Ваш логин"},
        LanguageCase{"files apply in name order, the later one wins",
                     9,
                     {{"JVRMDLang_zz.ini", "[TITLE]\nrstrLANGID=9\n[WORDS]\nrstrPass=\"Last\"\n"},
                      {"JVRMDLang_aa.ini",
                       "[TITLE]\nrstrLANGID=9\n[WORDS]\nrstrPass=\"First\"\nrstrYourLogin=\"Your login\"\n"}},
                     "Last",
                     "Your login"}));

// The rewritten built-in file must match the first one byte for byte.
TEST(LanguageFiles, ADeletedBuiltInFileIsWrittenAgain) {
  TempDir home("jvrmd");
  MailTexts texts;
  LoadLanguage(home.path(), 25, texts);
  const std::string first = ReadFile(home / "JVRMDLang_ru.ini");
  fs::remove(home / "JVRMDLang_ru.ini");
  LoadLanguage(home.path(), 25, texts);
  EXPECT_EQ(ReadFile(home / "JVRMDLang_ru.ini"), first);
}

TEST(MailTemplates, AreReadAsLinesEndedByCrLf) {
  TempDir home("jvrmd");
  // Written with LF and no final newline; the loaded header ends each line, the last one included,
  // with CR LF.
  WriteFile(home / "jvrmdmailheader.txt", "Добрый день!\nСтрока два");
  // The header is written as UTF-8 and the footer as Windows-1251, yet both are expected back as
  // the same UTF-8 text.
  WriteFile(home / "jvrmdmailfooter.txt", text::Utf8ToCp1251("С уважением\r\n"));
  WriteFile(home / "jvrmdmailinvalidfooter.txt", "");
  const MailTemplates t = LoadMailTemplates(home.path());
  EXPECT_EQ(t.header, "Добрый день!\r\nСтрока два\r\n");
  EXPECT_EQ(t.footer, "С уважением\r\n");
  // An empty template stays empty; no CR LF is added.
  EXPECT_EQ(t.invalidFooter, "");
}

TEST(MailTemplates, AMissingTemplateNamesItself) {
  TempDir home("jvrmd");
  WriteFile(home / "jvrmdmailheader.txt", "x\n");
  // The header exists but the footer does not, so the error names the footer file and its full
  // path.
  try {
    (void)LoadMailTemplates(home.path());
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Error proccessing jvrmdmailfooter.txt. Cannot open file " + (home / "jvrmdmailfooter.txt").string());
  }
}

}  // namespace
}  // namespace jvr::test
