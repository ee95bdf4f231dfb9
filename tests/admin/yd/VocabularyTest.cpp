#include <gtest/gtest.h>

#include <set>

#include "ComUnits/dialogs/DialogTexts.h"
#include "admin/yd/YDAdminTexts.h"
#include "platform/text/Utf8.h"
#include "tests/admin/common/WordLiterals.h"
#include "tests/testutils/TempDir.h"

namespace jvr::ydadmin {
namespace {

TEST(VocabularyTest, HoldsEachOfItsKeysOnceWithATextToStartWith) {
  const auto words = YDAdminVocabulary();
  ASSERT_EQ(words.size(), 334u);
  std::set<std::string> keys;
  for (const auto& w : words) {
    EXPECT_TRUE(w.key.starts_with("rstr") || w.key.starts_with("vrstr")) << w.key;
    EXPECT_TRUE(keys.insert(text::AsciiUpper(w.key)).second) << "twice: " << w.key;
    EXPECT_FALSE(w.defaultText.empty()) << w.key;
  }
  EXPECT_EQ(words.front().key, "vrstrYes");
  EXPECT_EQ(words.back().key, "vrstrExchangeSettings");
}

// A language file lacking keys, chosen after another language, shows those keys in the language
// chosen before; a language without a file changes nothing until the program starts again.
TEST(VocabularyTest, ChoosingALanguageKeepsThePreviousTextsWhereItsFileIsSilent) {
  jvr::test::TempDir dir{"jvr-ydlang"};
  jvr::test::WriteFile(dir / "JVRYDAdmin_eng.ini",
                       "[TITLE]\nrstrLangName=English\nrstrLangId=9\n[WORDS]\nrstrMainCaption=JVR YD Administrator\n"
                       "RSTRDRDENY5=Refused by the administrator\nvrstrOK=Okay\n");
  jvr::test::WriteFile(
      dir / "JVRYDAdmin_deu.ini",
      "[TITLE]\nrstrLangName=Deutsch\nrstrLangId=7\n[WORDS]\nrstrDRDeny5=Vom Administrator abgelehnt\n");
  comunits::TTranslator translator;
  InstallYDAdminVocabulary(translator);
  translator.LoadLanguages("JVRYDAdmin", dir.path());

  translator.SelectLanguage(9);
  EXPECT_EQ(rstrMainCaption, "JVR YD Administrator");
  EXPECT_EQ(rstrDRDeny5, "Refused by the administrator");
  EXPECT_EQ(comunits::DialogTexts().ok, "Okay");
  EXPECT_EQ(rstrClients, "Клиенты");  // in no file: the built-in text

  translator.SelectLanguage(7);
  EXPECT_EQ(rstrMainCaption, "JVR YD Administrator");
  EXPECT_EQ(rstrDRDeny5, "Vom Administrator abgelehnt");
  EXPECT_EQ(comunits::DialogTexts().ok, "Okay");

  translator.SelectLanguage(25);  // no file: every text as it stands
  EXPECT_EQ(translator.UseDefaults, 1);
  EXPECT_EQ(rstrMainCaption, "JVR YD Administrator");
  EXPECT_EQ(rstrDRDeny5, "Vom Administrator abgelehnt");
  EXPECT_EQ(vrstrConByScheme, "Соединение по схеме \"%s\"");

  // The program starting again starts from the built-in texts.
  InstallYDAdminVocabulary(translator);
  EXPECT_EQ(rstrMainCaption, "JVR YD Администратор");
  EXPECT_EQ(comunits::DialogTexts().ok, "OK");
}

// A text the windows show that is a word of the vocabulary is read from it (and so translated); the
// literals of the window code are titles kept as they stand.
TEST(VocabularyTest, NoWindowWritesOutAWordOfTheVocabulary) {
  const auto found = admincommon::test::LiteralsOfWords(JVR_SOURCE_DIR "/admin/yd", YDAdminVocabulary());
  EXPECT_TRUE(found.empty()) << admincommon::test::Describe(found);
}

// A message of the program's own is a word too, so that it follows the language; the Russian texts
// the windows write out are the titles kept as designed (KeptTitles.txt).
TEST(VocabularyTest, EveryRussianTextOfTheWindowsIsAWordOrAKeptTitle) {
  const auto kept = admincommon::test::KeptTitles(JVR_SOURCE_DIR "/admin/yd/KeptTitles.txt");
  const auto found = admincommon::test::RussianTextsOfTheirOwn(
      JVR_SOURCE_DIR "/admin/yd", admincommon::test::Reach::WindowGroups, YDAdminVocabulary(), kept);
  EXPECT_TRUE(found.empty()) << admincommon::test::Describe(found);
}

}  // namespace
}  // namespace jvr::ydadmin
