/*
 * Checks IniFile against files on disk: how values are read (trimming, quotes, names without
 * letter case including Cyrillic, the first duplicate winning, integer and boolean parsing) and
 * how sections and keys are listed. The write tests check that each write rewrites the file at
 * once, keeping layout and comments, turning a Windows-1251 file into UTF-8, honouring the given
 * mode for a new file and the existing mode otherwise, and writing through a symlink. They also
 * check that failed or refused writes change neither file nor memory, and that reads come from
 * memory until Reload.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/text/IniFile.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// One file covering the reading rules: a key before any section, padded names and values, quoting,
// "=" inside a value, a commented key, an empty value, a duplicate key and a Cyrillic section.
constexpr const char* kSample =
    "; written by hand\n"
    "Orphan=before any section\n"
    "[Connection]\n"
    "  Server  =   db1/exchange   \n"
    "Quoted=\" padded \"\n"
    "Single='x'\n"
    "Mixed=\"x'\n"
    "Expr=a=b=c\n"
    ";Server=commented\n"
    "Empty=\n"
    "Dup=first\n"
    "Dup=second\n"
    "\n"
    "[Настройки]\n"
    "Путь=/var/lib/jvr\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

// Shows each case as "[section] key" in failure messages.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << "[" << c.section << "] " << c.key; }

class IniFileReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniFileReading, ReadsValuesByTheProfileRules) {
  TempDir dir;
  WriteFile(dir / "a.ini", kSample);
  const text::IniFile ini(dir / "a.ini");
  EXPECT_EQ(ini.ReadString(GetParam().section, GetParam().key, "<default>"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileReading,
    ::testing::Values(ReadCase{"Connection", "Server", "db1/exchange"},      // blanks trimmed
                      ReadCase{"CONNECTION", "server", "db1/exchange"},      // names without case
                      ReadCase{"Connection", "Quoted", " padded "},          // one pair of quotes
                      ReadCase{"Connection", "Single", "x"},                 // single quotes too
                      ReadCase{"Connection", "Mixed", "\"x'"},               // unmatched quotes kept
                      ReadCase{"Connection", "Expr", "a=b=c"},               // the first "=" splits
                      ReadCase{"Connection", "Empty", ""},                   // present but empty
                      ReadCase{"Connection", "Dup", "first"},                // the first one wins
                      ReadCase{"Connection", "Missing", "<default>"},        // missing key
                      ReadCase{"Other", "Server", "<default>"},              // missing section
                      ReadCase{"", "Orphan", "<default>"},                   // key before any section
                      ReadCase{"; written by hand", "Server", "<default>"},  // comments are no sections
                      ReadCase{"НАСТРОЙКИ", "пУТЬ", "/var/lib/jvr"}));       // Cyrillic names without case

struct IntCase {
  const char* value;
  int expected;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.value << '"'; }

class IniFileIntegers : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniFileIntegers, ReadsLeadingDigitsOrTheDefault) {
  TempDir dir;
  WriteFile(dir / "a.ini", std::string("[S]\nN=") + GetParam().value + "\n");
  // A missing or unreadable number gives the default -7.
  EXPECT_EQ(text::IniFile(dir / "a.ini").ReadInteger("S", "N", -7), GetParam().expected) << GetParam().value;
}

// Leading digits count and the rest is ignored ("12abc" is 12), after blanks and quotes are
// stripped; no digits gives the default. 4294967297 is 2^32 + 1, so reading 1 shows that only the
// low 32 bits are kept.
INSTANTIATE_TEST_SUITE_P(Cases, IniFileIntegers,
                         ::testing::Values(IntCase{"42", 42}, IntCase{"  42  ", 42}, IntCase{"\"15\"", 15},
                                           IntCase{"-3", -3}, IntCase{"+8", 8}, IntCase{"12abc", 12}, IntCase{"007", 7},
                                           IntCase{"", -7}, IntCase{"abc", -7}, IntCase{"-", -7},
                                           IntCase{"4294967297", 1}));

TEST(IniFile, ReadsBooleansAsNumbersOrWords) {
  TempDir dir;
  WriteFile(dir / "a.ini", "[S]\nOne=1\nZero=0\nTwo=2\nT=True\nF=false\nJunk=yes\n");
  const text::IniFile ini(dir / "a.ini");
  EXPECT_TRUE(ini.ReadBool("S", "One", false));
  EXPECT_FALSE(ini.ReadBool("S", "Zero", true));
  // Any non-zero number reads as true.
  EXPECT_TRUE(ini.ReadBool("S", "Two", false));
  EXPECT_TRUE(ini.ReadBool("S", "T", false));
  EXPECT_FALSE(ini.ReadBool("S", "F", true));
  // With a default of true this only shows that "yes" does not read as false.
  EXPECT_TRUE(ini.ReadBool("S", "Junk", true));
  EXPECT_FALSE(ini.ReadBool("S", "Missing", false));
}

TEST(IniFile, ListsSectionsAndKeysInFileOrderOnce) {
  TempDir dir;
  WriteFile(dir / "a.ini", kSample);
  const text::IniFile ini(dir / "a.ini");
  // The key before any section is not listed, and no comment line counts as a section.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Connection", "Настройки"}));
  EXPECT_EQ(ini.ReadSection("connection"),
            (std::vector<std::string>{"Server", "Quoted", "Single", "Mixed", "Expr", "Empty", "Dup"}));
  EXPECT_TRUE(ini.SectionExists("настройки"));
  EXPECT_FALSE(ini.SectionExists("Missing"));
  EXPECT_TRUE(ini.ValueExists("Connection", "EMPTY"));
  // Orphan lies outside every section, so it is not a key of Connection.
  EXPECT_FALSE(ini.ValueExists("Connection", "Orphan"));
}

TEST(IniFile, ReadsAWindows1251FileAsSuch) {
  TempDir dir;
  // Section and value in Windows-1251 bytes, with CRLF line ends.
  WriteFile(dir / "a.ini", "[\xcd\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8]\r\nName=\xcf\xf0\xe8\xe2\xe5\xf2\r\n");
  text::IniFile ini(dir / "a.ini");
  EXPECT_EQ(ini.ReadString("настройки", "Name"), "Привет");
  ini.WriteString("Настройки", "Other", "x");
  // After a write the whole file is in UTF-8 and keeps its CRLF line ends.
  EXPECT_EQ(ReadFile(dir / "a.ini"), "[Настройки]\r\nName=Привет\r\nOther=x\r\n");
}

TEST(IniFile, WritesThroughKeepingLayoutAndComments) {
  TempDir dir;
  // The text after ";" on Key's line is part of its value, so it goes when the value is replaced.
  WriteFile(dir / "a.ini", "; head\n[A]\n  Key = old ; not a comment\nX=1\n\n[B]\nY=2\n");
  text::IniFile ini(dir / "a.ini");
  ini.WriteString("a", "KEY", "new");
  ini.WriteInteger("A", "Z", 5);
  ini.WriteBool("C", "Flag", true);
  // The rewritten line keeps the file's spelling of section and key and drops the padding; a new
  // key goes after the section's last entry, before the blank line; a new section follows a blank
  // line at the end.
  EXPECT_EQ(ReadFile(dir / "a.ini"), "; head\n[A]\nKey=new\nX=1\nZ=5\n\n[B]\nY=2\n\n[C]\nFlag=1\n");
  const text::IniFile again(dir / "a.ini");
  EXPECT_EQ(again.ReadInteger("A", "Z", 0), 5);
  EXPECT_TRUE(again.ReadBool("c", "flag", false));
}

TEST(IniFile, ErasesSectionsAndDeletesKeys) {
  TempDir dir;
  WriteFile(dir / "a.ini", "[A]\nK=1\nL=2\n[B]\nK=3\n[a]\nM=4\n");
  text::IniFile ini(dir / "a.ini");
  // Names match without case, so "k" deletes K and "b" erases [B].
  ini.DeleteKey("A", "k");
  ini.EraseSection("b");
  // [a] is left standing after "b" is erased.
  EXPECT_EQ(ReadFile(dir / "a.ini"), "[A]\nL=2\n[a]\nM=4\n");
  ini.EraseSection("A");  // every section of that name
  // Erasing "A" also takes [a], leaving the file empty.
  EXPECT_EQ(ReadFile(dir / "a.ini"), "");
  EXPECT_TRUE(ini.ReadSections().empty());
}

TEST(IniFile, CreatesANewFileWithTheGivenModeWhateverTheUmask) {
  TempDir dir;
  // With umask 0 a plain create would keep whatever bits were asked for, so the file must come out
  // at exactly 0640.
  const mode_t old = ::umask(0);
  text::IniFile ini(dir / "secret.ini", 0640);
  EXPECT_FALSE(std::filesystem::exists(dir / "secret.ini"));  // nothing until the first write
  ini.WriteString("S", "K", "v");
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "secret.ini").c_str(), &st), 0);
  // Only the permission bits are compared.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(dir / "secret.ini"), "[S]\nK=v\n");
}

TEST(IniFile, KeepsTheModeOfAnExistingFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  WriteFile(dir / "a.ini", "[S]\nK=1\n");
  // 0600 is narrower than the 0644 given to IniFile below.
  std::filesystem::permissions(dir / "a.ini", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  text::IniFile ini(dir / "a.ini", 0644);
  ini.WriteString("S", "K", "2");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "a.ini").c_str(), &st), 0);
  // The existing file's mode wins over the mode given.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  // Only a.ini is left in the folder, with no temporary file beside it.
  EXPECT_EQ(files, 1);
}

TEST(IniFile, WritesThroughALinkToTheFileItNames) {
  TempDir dir;
  WriteFile(dir / "real.ini", "[S]\nK=1\n");
  std::filesystem::create_symlink(dir / "real.ini", dir / "link.ini");
  text::IniFile ini(dir / "link.ini");
  ini.WriteString("S", "K", "2");
  // The link stays a link and the file it names gets the new value.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(ReadFile(dir / "real.ini"), "[S]\nK=2\n");
}

TEST(IniFile, AFailedWriteThrowsAndChangesNothing) {
  TempDir dir;
  // The parent folder does not exist, so the write must fail.
  const auto file = dir / "missing" / "a.ini";
  text::IniFile ini(file);
  try {
    ini.WriteString("S", "K", "v");
    FAIL() << "no error";
  } catch (const text::IniFileError& e) {
    // The message ends with the system's error text.
    EXPECT_EQ(std::string(e.what()), "Cannot write " + file.string() + ": No such file or directory");
  }
  // The failed value is not kept in memory either.
  EXPECT_FALSE(ini.ValueExists("S", "K"));
}

TEST(IniFile, RefusesNamesAndValuesThatWouldChangeOtherEntries) {
  TempDir dir;
  WriteFile(dir / "a.ini", "[S]\nK=1\n");
  text::IniFile ini(dir / "a.ini");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Each would break the line format: a line break in a value, "=" in a key, a key starting with
  // "[" or ";", "]" in a section name, an empty key or section, a CR, or bytes that are not valid
  // UTF-8.
  for (const Case& c :
       {Case{"S", "K", "x\n[Other]\nY=1"}, Case{"S", "A=B", "v"}, Case{"S", "[T]", "v"}, Case{"S", ";K", "v"},
        Case{"S]", "K", "v"}, Case{"S", "", "v"}, Case{"", "K", "v"}, Case{"S", "K\r", "v"}, Case{"S\xff", "K", "v"},
        Case{"S", "K\xcf\xf0", "v"}, Case{"\xCF\xF0", "K", "v"}, Case{"S", "Key\xBD", "v"}}) {
    try {
      ini.WriteString(c.section, c.key, c.value);
      ADD_FAILURE() << "written: [" << c.section << "] " << c.key;
    } catch (const text::IniFileError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Cannot write [") + c.section + "] " + c.key + " into " +
                                           (dir / "a.ini").string() + ": the name or value does not fit an ini line");
    }
  }
  // None of the refused writes touched the file.
  EXPECT_EQ(ReadFile(dir / "a.ini"), "[S]\nK=1\n");
}

TEST(IniFile, ReloadSeesAnotherProgramsChange) {
  TempDir dir;
  WriteFile(dir / "a.ini", "[S]\nK=1\n");
  text::IniFile ini(dir / "a.ini");
  // The other writer also puts a UTF-8 byte order mark in front.
  WriteFile(dir / "a.ini", "\xEF\xBB\xBF[S]\nK=2\n");
  // Reads come from the copy loaded at construction, so the change stays unseen until Reload;
  // after it the mark is skipped and the new value read.
  EXPECT_EQ(ini.ReadString("S", "K"), "1");
  ini.Reload();
  EXPECT_EQ(ini.ReadString("S", "K"), "2");
}

}  // namespace
}  // namespace jvr
