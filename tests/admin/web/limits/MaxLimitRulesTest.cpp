// The decimal places and greatest values of a limit, and the numeric text it is stored as.
#include <gtest/gtest.h>

#include "admin/web/limits/MaxLimitRules.h"

namespace jvr::webadmin {
namespace {

// Database-free checks of the limit rules: LimitDecimals reads a decimal-count parameter,
// LimitDecimalsParam picks that parameter by service, LimitMaximum gives the greatest value, and
// LimitText writes a value as fixed-decimal text.
struct DecimalsCase {
  const char* count;
  int decimals;
};

TEST(MaxLimitRules, ADecimalCountMissingOrNotOneOfZeroTwoThreeReadsAsTwo) {
  // " 3 " reads as 3, but "03", "30" and "-3" fall back to 2, so only surrounding spaces are
  // trimmed and the digit must stand alone.
  const DecimalsCase cases[] = {{"0", 0}, {"2", 2}, {"3", 3},   {" 3 ", 3}, {"", 2},   {"1", 2},
                                {"4", 2}, {"x", 2}, {"2.5", 2}, {"-3", 2},  {"03", 2}, {"30", 2}};
  for (const DecimalsCase& c : cases) EXPECT_EQ(LimitDecimals(c.count), c.decimals) << '"' << c.count << '"';
}

TEST(MaxLimitRules, MoneyIsCountedByTheCostCountAndEveryOtherServiceByTheAmountCount) {
  EXPECT_STREQ(LimitDecimalsParam(1), "COST_DECIMAL_COUNT");
  EXPECT_STREQ(LimitDecimalsParam(2), "AMOUNT_DECIMAL_COUNT");
  EXPECT_STREQ(LimitDecimalsParam(0), "AMOUNT_DECIMAL_COUNT");
  EXPECT_EQ(LimitMaximum(true), 2000000.0);
  EXPECT_EQ(LimitMaximum(false), 20000000.0);
}

struct TextCase {
  double value;
  int decimals;
  const char* text;
};

TEST(MaxLimitRules, ALimitGoesAsItsDecimalTextWithoutTheFloatsBinaryTail) {
  // 0.1 + 0.2 is slightly above 0.3 as a double and still prints "0.30"; 12.5 at no decimals gives
  // "13", and -0.0 loses its sign.
  const TextCase cases[] = {{1234.5, 2, "1234.50"},
                            {0.1 + 0.2, 2, "0.30"},
                            {0.1 + 0.2, 3, "0.300"},
                            {1999999.99, 2, "1999999.99"},
                            {19999999.125, 3, "19999999.125"},
                            {12.5, 0, "13"},
                            {0, 2, "0.00"},
                            {-0.0, 0, "0"}};
  for (const TextCase& c : cases) EXPECT_EQ(LimitText(c.value, c.decimals), c.text) << c.value;
}

}  // namespace
}  // namespace jvr::webadmin
