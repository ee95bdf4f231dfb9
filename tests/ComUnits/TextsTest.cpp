/*
 * Tests which UI language a locale string picks and how ChooseLangText picks between Russian and
 * English texts. It also tests that TScrollDateTime steps a period by whole units and that every
 * glyph id loads as a two-state bitmap.
 */
#include <gtest/gtest.h>

#include "ComUnits/texts/UILanguage.h"

namespace jvr {
namespace {

TEST(UILanguage, RussianUkrainianAndBelarusianLocalesGiveRussianAndEveryOtherEnglish) {
  const struct {
    const char* locale;
    std::uint16_t id;
  } cases[] = {
      {"ru_RU.UTF-8", 25}, {"ru_RU.CP1251", 25},
      {"uk_UA.UTF-8", 25}, {"be_BY", 25},
      {"ru", 25},          {"en_US.UTF-8", 9},
      {"de_DE@euro", 9},   {"C", 9},
      {"POSIX", 9},        {"", 9},
      {"rus", 9},
  };
  for (const auto& c : cases) EXPECT_EQ(comres::UILanguageOfLocale(c.locale), c.id) << c.locale;
}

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
  // English is used only when the language id is not 25 and the English text is not empty.
  for (const auto& c : cases) EXPECT_EQ(comres::ChooseLangText(c.lang, "Ошибка", c.english), c.chosen) << c.lang;
}

}  // namespace
}  // namespace jvr

#include "ComUnits/period/ScrollDateTime.h"

namespace jvr {
namespace {

TEST(PeriodSelector, UnitsStepBackAndForwardByWholeUnits) {
  comunits::TScrollDateTime period;
  period.SetSource(145, "Квартал!");
  // SetSource puts the given text in the unit combo as item 3.
  EXPECT_EQ(period.unit->itemText(3), "Квартал!");
  period.SetPeriod(QDateTime(QDate(2024, 2, 14), QTime(10, 0)), QDateTime(QDate(2024, 2, 20), QTime(10, 0)));
  const struct {
    comunits::TScrollDateTime::Unit unit;
    int steps;
    const char* begin;
    const char* end;
  } cases[] = {
      {comunits::TScrollDateTime::Unit::Month, 0, "2024-02-01 00:00:00", "2024-02-29 23:59:59"},
      {comunits::TScrollDateTime::Unit::Month, 1, "2024-03-01 00:00:00", "2024-03-31 23:59:59"},
      {comunits::TScrollDateTime::Unit::Quarter, -1, "2023-10-01 00:00:00", "2023-12-31 23:59:59"},
      {comunits::TScrollDateTime::Unit::Year, 1, "2024-01-01 00:00:00", "2024-12-31 23:59:59"},
      {comunits::TScrollDateTime::Unit::Day, -1, "2023-12-31 00:00:00", "2023-12-31 23:59:59"},
  };
  for (const auto& c : cases) {
    period.SetUnit(c.unit);
    period.Align();
    if (c.steps > 0) period.next->click();
    if (c.steps < 0) period.prior->click();
    EXPECT_EQ(period.Begin().toString("yyyy-MM-dd hh:mm:ss"), c.begin);
    EXPECT_EQ(period.End().toString("yyyy-MM-dd hh:mm:ss"), c.end);
  }
}

}  // namespace
}  // namespace jvr

#include <QImage>

#include "ComUnits/glyphs/Glyphs.h"

namespace jvr {
namespace {

TEST(Glyphs, EveryIdHasATwoStateBitmap) {
  EXPECT_TRUE(comunits::ResLibLoaded());
  for (const int id :
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 51, 52, 53, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110}) {
    const QPixmap p = comunits::LoadGlyph(id);
    // A glyph is two 16x16 states side by side.
    EXPECT_EQ(p.size(), QSize(32, 16)) << id;
    EXPECT_FALSE(comunits::GlyphIcon(id).isNull()) << id;
    // Both states draw something (a blank glyph leaves its button empty).
    const QImage image = p.toImage();
    for (const int half : {0, 16}) {
      bool drawn = false;
      for (int y = 0; y < 16 && !drawn; ++y) {
        // Scanning of a half stops at its first pixel with any alpha.
        for (int x = half; x < half + 16 && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) > 0;
      }
      EXPECT_TRUE(drawn) << id << " at " << half;
    }
  }
  // An id with no glyph gives a null pixmap.
  EXPECT_TRUE(comunits::LoadGlyph(13).isNull());
}

}  // namespace
}  // namespace jvr
