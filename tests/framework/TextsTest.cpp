/*
 * Checks which UI language id a locale string gives, and how ChooseLangText picks between a
 * Russian and an English text.
 */
#include <gtest/gtest.h>

#include "ComUnits/texts/UILanguage.h"

namespace jvr {
namespace {

// Only the ru, uk and be locales give 25, whether or not a region, encoding or modifier follows.
// Every other locale gives 9. So does "rus", which means a longer code that merely starts with ru
// does not count, and so does the empty string.
TEST(UILanguage, RussianUkrainianAndBelarusianLocalesGiveRussianAndEveryOtherEnglish) {
  const struct {
    const char* locale;
    std::uint16_t id;
  } cases[] = {
      {"ru_RU.UTF-8", 25}, {"ru_RU.CP1251", 25}, {"uk_UA.UTF-8", 25}, {"be_BY", 25}, {"ru", 25},
      {"en_US.UTF-8", 9},  {"de_DE@euro", 9},    {"C", 9},            {"POSIX", 9},  {"", 9},
      {"rus", 9},
  };
  for (const auto& c : cases) EXPECT_EQ(UILanguageOfLocale(c.locale), c.id) << c.locale;
}

// The Russian text wins whenever the language is 25. On 9 it wins only when the English text is
// empty.
TEST(UILanguage, ChooseLangTextTakesRussianOnARussianSystemOrWhenEnglishIsEmpty) {
  const struct {
    std::uint16_t lang;
    const char* english;
    const char* chosen;
  } cases[] = {
      {25, "Error", "Ошибка"},
      {9, "Error", "Error"},
      {9, "", "Ошибка"},
      {25, "", "Ошибка"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseLangText(c.lang, "Ошибка", c.english), c.chosen) << c.lang;
}

}  // namespace
}  // namespace jvr
