#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "ComUnits/dialogs/DialogTexts.h"
#include "admin/web/WebAdminTexts.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"
#include "tests/admin/common/WordLiterals.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin {
namespace {

std::size_t IndexOf(const std::vector<comunits::VocabularyWord>& words, std::string_view key) {
  const auto found = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.key == key; });
  return static_cast<std::size_t>(found - words.begin());
}

TEST(VocabularyTest, HoldsItsKeysInReadingOrderTwoOfThemForASecondVariable) {
  const auto words = WebAdminVocabulary();
  ASSERT_EQ(words.size(), 648u);
  std::set<std::string> keys;
  for (const auto& w : words) {
    EXPECT_FALSE(w.defaultText.empty()) << w.key;
    keys.insert(text::AsciiUpper(w.key));
  }
  EXPECT_EQ(keys.size(), 646u);
  EXPECT_EQ(words.front().key, "rstrAllNo");
  EXPECT_EQ(words.back().key, "vrstrArchiveCouponsCaption");
  EXPECT_LT(IndexOf(words, "vrstrConByScheme"), IndexOf(words, "rstrPrivilage"));
  EXPECT_LT(IndexOf(words, "rstrPrivilage"), IndexOf(words, "vrstrEnableShemes"));
}

// The groups of the start-up, the login windows and the texts several windows share: every key has
// a text of its own to start with.
TEST(VocabularyTest, EveryKeyOfTheStartUpLoginAndSharedGroupsHasARussianText) {
  const auto words = WebAdminVocabulary();
  const std::pair<const char*, const char*> groups[] = {{"vrstrConByScheme", "vrstrCannotConnectByOwner"},
                                                        {"rstrPrivilage", "vrstrSavePassword"},
                                                        {"vrstrEnableShemes", "vrstrArchiveCouponsCaption"}};
  for (const auto& [first, last] : groups) {
    const std::size_t from = IndexOf(words, first);
    const std::size_t to = IndexOf(words, last);
    ASSERT_LT(from, words.size()) << first;
    ASSERT_LT(to, words.size()) << last;
    ASSERT_LE(from, to);
    for (std::size_t i = from; i <= to; ++i) EXPECT_NE(words[i].defaultText, words[i].key) << words[i].key;
  }
  EXPECT_EQ(vrstrConByScheme, "Соединение по схеме \"%s\"");
  EXPECT_EQ(vrstrJVRMagagerEnterError,
            "WGE_SFEHXQN предназначен для входа в режиме \"Региональных администраторов\".\n\rДля входа в режиме "
            "\"Региональных администраторов\" в файле JVRAdmin.ini секция CONNECTION должна содержать параметр "
            "separate_manage = 1");
}

// rstrClient fills two variables with one default; vrstrEditTranslation two with different ones,
// both given the same text by a language file; a key is read once, whatever its letter case there.
TEST(VocabularyTest, TheTwoKeysWithASecondVariableFillBoth) {
  jvr::test::TempDir dir{"jvr-weblang"};
  jvr::test::WriteFile(dir / "JVRAdmin_Test.ini",
                       "[TITLE]\nrstrLangName=Test\nrstrLangId=7\n[WORDS]\nRSTRCLIENT=\"Customer\"\n"
                       "vrstrEditTranslation=\"Edit translation\"\n");
  comunits::TTranslator translator;
  InstallWebAdminVocabulary(translator);
  EXPECT_EQ(rstrClient, "Клиент");
  EXPECT_EQ(rstrClientOwner, "Клиент");
  EXPECT_EQ(vrstrEditTranslation, "Редактировать перевод");
  EXPECT_EQ(vrstrEditTranslations, "Редактировать переводы");
  translator.LoadLanguages("JVRAdmin", dir.path());
  translator.SelectLanguage(7);
  EXPECT_EQ(rstrClient, "Customer");
  EXPECT_EQ(rstrClientOwner, "Customer");
  EXPECT_EQ(vrstrEditTranslation, "Edit translation");
  EXPECT_EQ(vrstrEditTranslations, "Edit translation");
  InstallWebAdminVocabulary(translator);
  EXPECT_EQ(vrstrEditTranslations, "Редактировать переводы");
}

// The English file shipped beside the program holds every key of the vocabulary, each with a text,
// and no key the program does not read; the one text with a line break is given as one line.
TEST(VocabularyTest, TheShippedEnglishFileHoldsEveryKeyAndNoOther) {
  const text::IniFile english(std::filesystem::path(JVR_WEBADMIN_LANG_DIR) / "JVRAdmin_English.ini");
  std::set<std::string> keys;
  for (const auto& word : WebAdminVocabulary()) {
    keys.insert(text::AsciiUpper(word.key));
    EXPECT_TRUE(english.ValueExists("WORDS", word.key)) << word.key;
    EXPECT_NE(english.ReadString("WORDS", word.key, ""), "") << word.key;
  }
  for (const auto& key : english.ReadSection("WORDS")) EXPECT_EQ(keys.count(text::AsciiUpper(key)), 1u) << key;
}

// The English file shipped beside the program, then Russian again: every text back to its built-in
// one, the line break of the regional login's refusal included.
TEST(VocabularyTest, TheShippedEnglishFileSwitchesToEnglishAndBack) {
  comunits::TTranslator translator;
  InstallWebAdminVocabulary(translator);
  translator.LoadLanguages("JVRAdmin", JVR_WEBADMIN_LANG_DIR);
  translator.SelectLanguage(9);
  EXPECT_EQ(vrstrConByScheme, "Connection by schema \"%s\"");
  EXPECT_EQ(rstrConnect, "Connect");
  EXPECT_EQ(vrstrWrongPassword, "Wrong password");
  EXPECT_EQ(vrstrAdministrator, "Administrator");
  EXPECT_EQ(comunits::DialogTexts().cancel, "Cancel");
  EXPECT_EQ(vrstrJVRMagagerEnterError.substr(0, 11), "WGE_SFEHXQN");
  EXPECT_EQ(vrstrJVRMagagerEnterError,
            "WGE_SFEHXQN is meant for logging in as a regional administrator. To log in as a regional "
            "administrator, section CONNECTION of JVRAdmin.ini must hold the parameter separate_manage = 1");
  EXPECT_EQ(vrstrMsgOraErr1017, "Wrong parameters of user jvr_web_exch");
  translator.SelectLanguage(25);
  EXPECT_NE(vrstrJVRMagagerEnterError.find("\n\r"), std::string::npos);
  EXPECT_EQ(vrstrMsgOraErr1017, "Неправильные параметры пользователя jvr_web_exch");
  EXPECT_EQ(vrstrConByScheme, "Соединение по схеме \"%s\"");
  EXPECT_EQ(rstrConnect, "Соединить");
  EXPECT_EQ(vrstrWrongPassword, "Неправильный пароль");
  EXPECT_EQ(comunits::DialogTexts().cancel, "Отмена");
}

// A text the windows show that is a word of the vocabulary is read from it (and so translated); the
// literals of the window code are titles kept as they stand.
TEST(VocabularyTest, NoWindowWritesOutAWordOfTheVocabulary) {
  const auto found = admincommon::test::LiteralsOfWords(JVR_SOURCE_DIR "/admin/web", WebAdminVocabulary());
  EXPECT_TRUE(found.empty()) << admincommon::test::Describe(found);
}

// A message of the program's own is a word too, so that it follows the language; the Russian texts
// the windows write out are the titles kept as designed (KeptTitles.txt) and the letters' stored default subject.
TEST(VocabularyTest, EveryRussianTextOfTheWindowsIsAWordOrAKeptTitle) {
  const auto kept = admincommon::test::KeptTitles(JVR_SOURCE_DIR "/admin/web/KeptTitles.txt");
  const auto found = admincommon::test::RussianTextsOfTheirOwn(
      JVR_SOURCE_DIR "/admin/web", admincommon::test::Reach::WindowGroups, WebAdminVocabulary(), kept);
  EXPECT_TRUE(found.empty()) << admincommon::test::Describe(found);
}

}  // namespace
}  // namespace jvr::webadmin
