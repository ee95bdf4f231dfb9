#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "admin/web/bonus/BonusRules.h"

namespace jvr::webadmin::test {
namespace {

// Every answer code but 0 is shown; codes the database is not known to give count as errors, never
// as success.
TEST(BonusRangeAnswer, EachCodeShowsItsTextAndAnUnknownCodeIsAnError) {
  struct Case {
    std::int64_t code;
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {0, std::nullopt}, {1, "Неверный диапазон"}, {2, "Пересечение диапазонов"},     {3, "Ошибка"}, {4, "Ошибка"},
      {-1, "Ошибка"},    {255, "Ошибка"},          {std::int64_t{1} << 40, "Ошибка"},
  };
  for (const Case& c : cases) EXPECT_EQ(RangeResultMessage(c.code), c.shown) << c.code;
}

// Borders are rounded to whole numbers and stay 64 bits wide, so a border beyond 32 bits reaches
// the database as typed instead of wrapping round into another range.
TEST(BonusRangeBorder, TypedBordersAreRoundedAndNeverWrap) {
  struct Case {
    double typed;
    std::optional<std::int64_t> border;
  };
  const Case cases[] = {
      {10.4, 10},
      {10.5, 11},
      {-10.5, -11},
      {0.0, 0},
      {2147483647.0, 2147483647},
      {2147483648.0, 2147483648LL},
      {9999999999.0, 9999999999LL},
      {-9999999999.0, -9999999999LL},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::nan(""), std::nullopt},
      {1e300, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundBorder(c.typed), c.border) << c.typed;
}

TEST(BonusRangeBorder, TypedTextIsReadWithACommaOrAPointAndGroupBlanks) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"", 0.0},
      {"12", 12.0},
      {"12,5", 12.5},
      {"12.5", 12.5},
      {"1 000", 1000.0},
      {"1\xC2\xA0"
       "000,25",
       1000.25},
      {"-7", -7.0},
      {"+7", 7.0},
      {"-", std::nullopt},
      {",", std::nullopt},
      {"1,2,3", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadTypedNumber(c.text), c.value) << c.text;
}

TEST(BonusRangeKinds, TheMainWindowsTwoActionsOpenTheTwoKindsAndNoOther) {
  EXPECT_EQ(BonusRangeKindOfAction(1), BonusRangeKind::PrMes);
  EXPECT_EQ(BonusRangeKindOfAction(2), BonusRangeKind::Popravka);
  for (const int action : {0, 3, -1}) {
    try {
      (void)BonusRangeKindOfAction(action);
      ADD_FAILURE() << action;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "No bonus range table " + std::to_string(action));
    }
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
