/*
 * Tests TTranslator, which lists a program's language files from their [TITLE] section and selects
 * one by id. Selecting resets each vocabulary text to its default, reads the file's [WORDS] into
 * the texts through pointers, then runs the program's callback. The files may be UTF-8 or
 * Windows-1251, and section and key names match regardless of case. Also tests GetLanguageFiles on
 * empty or missing folders, and FillText, which fills only "%s" marks.
 */
#include <gtest/gtest.h>

#include "ComUnits/LangUtils.h"
#include "ComUnits/Languages.h"
#include "platform/text/Cp1251.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

// Language files beside a program of the test's own: one in UTF-8, one in Windows-1251, two with
// the same id, one without [TITLE], one of another program.
class TranslatorTest : public ::testing::Test {
 protected:
  TempDir dir{"jvr-lang"};
  // The program's own text variables, written through the vocabulary pointers. title is built by
  // the callback from them.
  std::string ok = "OK";
  std::string cancel = "Отмена";
  std::string title;
  comunits::TTranslator translator;

  void SetUp() override {
    // Encoded to Windows-1251 on disk. Eng has a lower-case section and an upper-case key, broken
    // has no [TITLE], noid has no id, and JVRYDAdmin belongs to another program.
    WriteFile(dir / "JVRAdmin_rus.ini",
              text::Utf8ToCp1251("[TITLE]\nrstrLangName=Русский\nrstrLangId=25\n[WORDS]\nrstrCancel=Отменить\n"));
    WriteFile(dir / "JVRAdmin_Eng.ini",
              "[TITLE]\nrstrLangName=English\nrstrLangId=9\n[words]\nRSTRCANCEL=Cancel\nrstrOk=Okay\n");
    WriteFile(dir / "JVRAdmin_eng2.ini", "[TITLE]\nrstrLangName=English (UK)\nrstrLangId=9\n[WORDS]\nrstrOk=Right\n");
    WriteFile(dir / "JVRAdmin_broken.ini", "[WORDS]\nrstrOk=x\n");
    WriteFile(dir / "JVRAdmin_noid.ini", "[TITLE]\nrstrLangName=Без номера\n");
    WriteFile(dir / "JVRYDAdmin_eng.ini", "[TITLE]\nrstrLangName=YD\nrstrLangId=9\n");
    // Each entry is a key, its default text and the variable that receives it.
    translator.SetVocabulary({{"rstrOk", "OK", &ok}, {"rstrCancel", "Отмена", &cancel}},
                             [this](comunits::TTranslator&) { title = ok + "/" + cancel; });
    // Reads the files matching the program's name in the folder.
    translator.LoadLanguages("JVRAdmin", dir.path());
  }
};

TEST_F(TranslatorTest, ListsTheProgramsFilesWithATitleSortedByNameRegardlessOfCase) {
  std::vector<std::string> got;
  for (const auto& l : translator.Languages)
    got.push_back(l.LangFile + "|" + l.LangName + "|" + std::to_string(l.LangId));
  // The names are sorted without case, so Eng comes before eng2. broken and the other program are
  // left out, and noid reads id 0.
  EXPECT_EQ(got, (std::vector<std::string>{"JVRAdmin_Eng.ini|English|9", "JVRAdmin_eng2.ini|English (UK)|9",
                                           "JVRAdmin_noid.ini|Без номера|0", "JVRAdmin_rus.ini|Русский|25"}));
}

TEST_F(TranslatorTest, SelectionReadsTheChosenFileAndResetsEveryTextToItsDefaultFirst) {
  struct Case {
    int id;
    const char* ok;
    const char* cancel;
    unsigned char useDefaults;
  };
  // The same id twice: the later file in name order wins (eng2 has no rstrCancel: its default).
  // Russian in Windows-1251 after English: rstrOk is missing there and reads its default again.
  for (const Case& c : {Case{9, "Right", "Отмена", 0}, Case{25, "OK", "Отменить", 0}, Case{7, "OK", "Отмена", 1},
                        Case{9, "Right", "Отмена", 0}}) {
    // Case 7 matches no file, so every text takes its default and UseDefaults is 1. The last case
    // repeats 9 after that to show that the later file's text comes back.
    translator.SelectLanguage(c.id);
    EXPECT_EQ(ok, c.ok) << c.id;
    EXPECT_EQ(cancel, c.cancel) << c.id;
    EXPECT_EQ(title, std::string(c.ok) + "/" + c.cancel) << "the program's step runs after the texts";
    EXPECT_EQ(translator.UseDefaults, c.useDefaults) << c.id;
  }
}

TEST_F(TranslatorTest, KeysAreFoundRegardlessOfCaseAndMissingOnesGiveTheDefault) {
  // Replaced by a single entry, so only the English file can be read.
  translator.Languages = {{"JVRAdmin_Eng.ini", "English", 9}};
  translator.SelectLanguage(9);
  EXPECT_EQ(cancel, "Cancel");
  EXPECT_EQ(translator.ReadWord("rstrNoSuchKey", "Нет"), "Нет");
  std::string text = "Все";
  // A missing key leaves the passed text as it was, and a found key overwrites it.
  translator.ReadWord("rstrAll", text);
  EXPECT_EQ(text, "Все");
  translator.ReadWord("rstrok", text);
  EXPECT_EQ(text, "Okay");
}

TEST_F(TranslatorTest, AFileGoneSinceTheListWasReadLeavesTheDefaults) {
  translator.SelectLanguage(25);
  std::filesystem::remove(dir / "JVRAdmin_Eng.ini");
  std::filesystem::remove(dir / "JVRAdmin_eng2.ini");
  // Both files for id 9 are gone, so selecting it leaves every default in place.
  translator.SelectLanguage(9);
  EXPECT_EQ(translator.UseDefaults, 1);
  EXPECT_EQ(cancel, "Отмена");
  translator.ClearTexts();
  // ClearTexts empties every vocabulary target instead of restoring defaults.
  EXPECT_EQ(ok, "");
  EXPECT_EQ(cancel, "");
}

TEST(LanguageFiles, NoFilesGiveAnEmptyList) {
  TempDir dir{"jvr-lang"};
  comunits::TLangList list{{"stale.ini", "x", 1}};
  // Stale entries are dropped even when nothing matches, and likewise for a folder that does not
  // exist.
  comunits::GetLanguageFiles((dir / "JVRAdmin_*.ini").string(), list);
  EXPECT_TRUE(list.empty());
  comunits::GetLanguageFiles((dir / "missing" / "JVRAdmin_*.ini").string(), list);
  EXPECT_TRUE(list.empty());
}

struct FillCase {
  const char* text;
  std::initializer_list<std::string_view> values;
  const char* filled;
};

// A translated text is never read as a format: only its "%s" marks take values, in order.
TEST(LanguageTexts, OnlyThePercentSMarksOfATextTakeValues) {
  const FillCase cases[] = {
      {"Соединение по схеме \"%s\"", {"JVR"}, "Соединение по схеме \"JVR\""},
      {"с %s по %s", {"01.01", "31.01"}, "с 01.01 по 31.01"},
      {"с %s по %s", {"01.01"}, "с 01.01 по %s"},
      {"100% {} %d %s", {"x"}, "100% {} %d x"},
      {"no mark", {"x"}, "no mark"},
      {"%s%s", {"%s", "b"}, "%sb"},
  };
  for (const auto& c : cases) EXPECT_EQ(comunits::FillText(c.text, c.values), c.filled) << c.text;
}

}  // namespace
}  // namespace jvr::test
