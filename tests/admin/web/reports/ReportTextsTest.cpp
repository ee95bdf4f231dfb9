// What the reports decide without widgets: their period and date texts, the default period, the
// logins' state filter and the no-data lines.
#include <gtest/gtest.h>

#include "ComUnits/dialogs/QtText.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/reports/ReportTexts.h"

namespace jvr::webadmin::test {
namespace {

using comunits::Q;

// Each %s takes the next argument in order, and an argument's own "%s" is not expanded again.
// Other specifiers such as %d stay as written, and a %s left without an argument stays as written.
TEST(ReportTextsTest, PercentSIsReplacedInOrderAndNeverReadFromTheArguments) {
  const struct {
    const char* format;
    QStringList args;
    const char* expected;
  } cases[] = {{"с %s по %s", {"1", "2"}, "с 1 по 2"},
               {"%s: %s", {"Исполнитель", ""}, "Исполнитель: "},
               {"%s и %s", {"%s", "x"}, "%s и x"},
               {"%d %s", {"a"}, "%d a"},
               {"%s %s", {"only"}, "only %s"}};
  for (const auto& c : cases) EXPECT_EQ(ReplacePercentS(c.format, c.args), c.expected) << c.format;
}

// A default QDateTime counts as never set and gives an empty text, both alone and as a period.
// Otherwise the period format is filled with both ends as day.month.year hours:minutes:seconds.
TEST(ReportTextsTest, ThePeriodIsWrittenInDaysAndSecondsAndLeftEmptyWhenNeverSet) {
  const QDateTime begin(QDate(2025, 3, 1), QTime(0, 0, 0));
  const QDateTime end(QDate(2025, 3, 31), QTime(23, 59, 59));
  EXPECT_EQ(ReportDateTimeText(end), "31.03.2025 23:59:59");
  EXPECT_EQ(ReportDateTimeText(QDateTime()), "");
  EXPECT_EQ(ReportPeriodText(begin, end),
            ReplacePercentS(Q(rstrFormatPeriod), {"01.03.2025 00:00:00", "31.03.2025 23:59:59"}));
  EXPECT_EQ(ReportPeriodText(QDateTime(), QDateTime()), "");
}

// The cases cover a month inside a year, January rolling back to December of the previous year,
// and a leap-year February ending on the 29th.
TEST(ReportTextsTest, TheDefaultPeriodIsThePreviousCalendarMonthToItsLastSecond) {
  const struct {
    QDate today;
    QDate first;
    QDate last;
  } cases[] = {{QDate(2025, 4, 2), QDate(2025, 3, 1), QDate(2025, 3, 31)},
               {QDate(2025, 1, 31), QDate(2024, 12, 1), QDate(2024, 12, 31)},
               {QDate(2024, 3, 15), QDate(2024, 2, 1), QDate(2024, 2, 29)}};
  for (const auto& c : cases) {
    const auto [begin, end] = PreviousMonth(c.today);
    EXPECT_EQ(begin, QDateTime(c.first, QTime(0, 0, 0)));
    EXPECT_EQ(end, QDateTime(c.last, QTime(23, 59, 59)));
  }
}

TEST(ReportTextsTest, TheStateChoiceGivesAllSubscribedOrInvited) {
  // Index 0, the "all" choice, and an out-of-range -1 both give -1; index 1 gives 4 and index 2
  // gives 2.
  EXPECT_EQ(LoginStateFilter(0), -1);
  EXPECT_EQ(LoginStateFilter(1), 4);
  EXPECT_EQ(LoginStateFilter(2), 2);
  EXPECT_EQ(LoginStateFilter(-1), -1);
  // The no-data text, a colon, a newline and a tab, then the given name.
  EXPECT_EQ(NoDataLine("Логины"), Q(rstrNoDataFound) + ":\n\tЛогины");
}

}  // namespace
}  // namespace jvr::webadmin::test
