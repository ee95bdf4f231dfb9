#include <gtest/gtest.h>

#include <set>

#include "ComUnits/dialogs/DialogTexts.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/requests/RequestRules.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::ydadmin {
namespace {

// The folder of the built program, where its language files lie.
const std::filesystem::path kProgramFolder = JVR_YDADMIN_DIR;

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

TEST(LanguageFiles, RussianAndEnglishLieBesideTheProgram) {
  comunits::TTranslator translator;
  translator.LoadLanguages("JVRYDAdmin", kProgramFolder);
  std::vector<std::string> got;
  for (const auto& l : translator.Languages)
    got.push_back(l.LangFile + "|" + l.LangName + "|" + std::to_string(l.LangId));
  EXPECT_EQ(got, (std::vector<std::string>{"JVRYDAdmin_English.ini|English|9", "JVRYDAdmin_Russian.ini|Русский|25"}));
}

// Every key stands in both files (a text with a line break cannot stand in an ini file and keeps
// its built-in text everywhere); the Russian file holds the built-in texts, blanks at the ends
// included; neither file holds a key the program does not read.
TEST(LanguageFiles, BothFilesHoldEveryKeyAndTheRussianOneTheBuiltInTexts) {
  const text::IniFile russian(kProgramFolder / "JVRYDAdmin_Russian.ini");
  const text::IniFile english(kProgramFolder / "JVRYDAdmin_English.ini");
  std::set<std::string> keys;
  for (const auto& word : YDAdminVocabulary()) {
    keys.insert(text::AsciiUpper(word.key));
    if (HasLineBreak(word.defaultText)) {
      EXPECT_FALSE(russian.ValueExists("WORDS", word.key)) << word.key;
      EXPECT_FALSE(english.ValueExists("WORDS", word.key)) << word.key;
      continue;
    }
    EXPECT_EQ(russian.ReadString("WORDS", word.key, "(missing)"), word.defaultText) << word.key;
    EXPECT_TRUE(english.ValueExists("WORDS", word.key)) << word.key;
    EXPECT_NE(english.ReadString("WORDS", word.key, ""), "") << word.key;
  }
  for (const text::IniFile* file : {&russian, &english}) {
    for (const auto& key : file->ReadSection("WORDS")) EXPECT_EQ(keys.count(text::AsciiUpper(key)), 1u) << key;
  }
}

// English, then Russian again: each is shown whole, though a choice keeps the texts a file lacks.
TEST(LanguageFiles, EnglishAndBackToRussianShowEachWhole) {
  const text::IniFile english(kProgramFolder / "JVRYDAdmin_English.ini");
  comunits::TTranslator translator;
  InstallYDAdminVocabulary(translator);
  translator.LoadLanguages("JVRYDAdmin", kProgramFolder);
  const auto words = YDAdminVocabulary();
  translator.SelectLanguage(9);
  EXPECT_EQ(rstrMainCaption, "JVR YD Administrator");
  EXPECT_EQ(comunits::DialogTexts().cancel, "Cancel");
  for (const auto& word : words) {
    if (HasLineBreak(word.defaultText)) continue;
    EXPECT_EQ(*word.text, english.ReadString("WORDS", word.key)) << word.key;
  }
  translator.SelectLanguage(25);
  for (const auto& word : words) EXPECT_EQ(*word.text, word.defaultText) << word.key;
}

// The line a run of the request decisions leaves is the program's own and follows the language.
TEST(LanguageFiles, TheDecisionsSummaryIsWrittenInTheLanguageChosen) {
  comunits::TTranslator translator;
  InstallYDAdminVocabulary(translator);
  translator.LoadLanguages("JVRYDAdmin", kProgramFolder);
  const DecisionReport report{.changed = 2, .notReceived = 1, .notHandled = 3, .noBegin = 1};
  EXPECT_EQ(DecisionSummary(report, true),
            "Принято: 2. Пропущено (уже решены): 1. Не обработано (ИЛО карты): 3. Пропущено (ОИЛ без даты начала): 1.");
  translator.SelectLanguage(9);
  EXPECT_EQ(DecisionSummary(report, true),
            "Accepted: 2. Skipped (decided already): 1. Not handled (card online limits): 3. Skipped (individual "
            "limits without a start date): 1.");
  EXPECT_EQ(DecisionSummary({}, false), "Refused: 0.");
  translator.SelectLanguage(25);
  EXPECT_EQ(DecisionSummary({}, false), "Отклонено: 0.");
}

}  // namespace
}  // namespace jvr::ydadmin
