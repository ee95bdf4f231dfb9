/*
 * Tests TSchedule, which is built from a semicolon-separated list of times of day and a start
 * moment; IsTime is expected to report each listed time once when a check reaches it. Each
 * parameterised case feeds a sequence of moments to one schedule, so its results depend on the
 * state kept between calls and on the order of the checks. The last tests cover ParseTimeList's
 * sorting and duplicate removal, the refusal of lists with no valid time, and IntervalSeconds'
 * units and refusals.
 */
#include "exchange/ydout/export/Schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jvr::ydout {
namespace {

using namespace std::chrono;

// "YYYY-MM-DD HH:MM:SS[.mmm]" as a local moment.
LocalMoment At(const std::string& text) {
  // Fields are read at fixed offsets: year at 0, month at 5, day at 8, hour at 11, minute at 14
  // and second at 17.
  const int y = std::stoi(text.substr(0, 4)), mo = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
  const int h = std::stoi(text.substr(11, 2)), mi = std::stoi(text.substr(14, 2)), s = std::stoi(text.substr(17, 2));
  // Milliseconds are read only when the text is longer than 20 characters: "2026-03-06
  // 10:00:00.001" gives 1 ms from offset 20.
  const int ms = text.size() > 20 ? std::stoi(text.substr(20, 3)) : 0;
  // The moment is built from local days plus the offsets, with no time-zone conversion.
  return LocalMoment(local_days(year(y) / mo / d)) + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
}

struct Check {
  const char* now;
  bool fires;
};

struct ScheduleCase {
  const char* name;
  const char* timeList;
  const char* start;
  std::vector<Check> checks;
};

void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

class ScheduleFiresTest : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ScheduleFiresTest, FiresOnceForEveryTimeReached) {
  const ScheduleCase& c = GetParam();
  // A single schedule serves every check of the case, in list order.
  TSchedule schedule(c.timeList, At(c.start));
  for (const Check& check : c.checks) {
    EXPECT_EQ(schedule.IsTime(At(check.now)), check.fires) << "at " << check.now;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleFiresTest,
    ::testing::Values(
        ScheduleCase{"EveningTimeFiresOnceAfterNoonStart",
                     "08:00;20:00",
                     "2026-03-06 12:00:00",
                     {{"2026-03-06 19:59:59", false}, {"2026-03-06 20:00:00", true}, {"2026-03-06 20:00:05", false}}},
        ScheduleCase{"PassedTimeWaitsForTheNextDay",
                     "08:00",
                     "2026-03-06 12:00:00",
                     {{"2026-03-06 12:00:05", false},
                      {"2026-03-06 23:59:59", false},
                      {"2026-03-07 00:00:04", false},
                      {"2026-03-07 07:59:59", false},
                      {"2026-03-07 08:00:01", true},
                      {"2026-03-07 08:00:06", false}}},
        ScheduleCase{"TimeMissedBeforeMidnightFiresAtTheFirstCheckOfTheDay",
                     "00:00:01;23:59:58",
                     "2026-03-06 23:00:00",
                     {{"2026-03-06 23:59:57", false},
                      {"2026-03-07 00:00:02", true},
                      {"2026-03-07 00:00:07", false},
                      {"2026-03-07 23:59:58", true}}},
        ScheduleCase{"NewDayTimesUpToNowFireInTheSameCall",
                     "00:00:01",
                     "2026-03-06 23:00:00",
                     {{"2026-03-06 23:59:57", false},
                      {"2026-03-07 00:00:02", true},
                      {"2026-03-08 00:00:00", false},
                      {"2026-03-08 00:00:01", true}}},
        ScheduleCase{"TheSameMomentTwiceFiresOnce",
                     "10:00",
                     "2026-03-06 09:00:00",
                     {{"2026-03-06 10:00:00", true}, {"2026-03-06 10:00:00", false}}},
        ScheduleCase{"AMomentBeforeTheLastCheckChangesNothing",
                     "10:00",
                     "2026-03-06 09:00:00",
                     {{"2026-03-06 09:30:00", false}, {"2026-03-06 09:20:00", false}, {"2026-03-06 10:00:00", true}}},
        ScheduleCase{"StartExactlyAtAListedTimeKeepsItPending",
                     "10:00",
                     "2026-03-06 10:00:00",
                     {{"2026-03-06 10:00:00.001", true}}},
        ScheduleCase{"UnsortedListIsReadSorted",
                     "20:00;08:00",
                     "2026-03-06 10:00:00",
                     {{"2026-03-06 19:59:00", false},
                      {"2026-03-06 20:00:00", true},
                      {"2026-03-07 00:00:03", false},
                      {"2026-03-07 08:00:00", true},
                      {"2026-03-07 20:00:02", true}}},
        ScheduleCase{"InvalidItemsAreDropped",
                     "25:00;ab;8:00;12:60; 20:00 ",
                     "2026-03-06 07:00:00",
                     {{"2026-03-06 08:00:00", true}, {"2026-03-06 20:00:00", true}}},
        ScheduleCase{"DaysWithoutCheckRearmEveryTime",
                     "08:00;20:00",
                     "2026-03-06 21:00:00",
                     {{"2026-03-09 07:00:00", false}, {"2026-03-09 08:00:00", true}, {"2026-03-09 21:00:00", true}}}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return std::string(info.param.name); });

TEST(TimeListTest, IsSortedWithoutRepeatsAndAcceptsSecondsAndQuotes) {
  // Quotes are stripped, the repeated 08:00:30 is kept once and 7:05 is accepted with one hour
  // digit, giving 07:05, 08:00:30 and 20:00 in order.
  EXPECT_EQ(ParseTimeList("\"20:00\";08:00:30;08:00:30;7:05"),
            (std::vector<TimeOfDay>{hours(7) + minutes(5), hours(8) + seconds(30), hours(20)}));
}

TEST(TimeListTest, ListWithoutAValidTimeIsRefused) {
  // An empty list, a list with only invalid items and a list of blanks are all refused, and each
  // message quotes the list.
  for (const char* list : {"", "25:00;ab", " ; "}) {
    try {
      TSchedule schedule(list, At("2026-03-06 10:00:00"));
      ADD_FAILURE() << "accepted \"" << list << "\"";
    } catch (const ScheduleError& e) {
      EXPECT_EQ(std::string(e.what()), "The time list \"" + std::string(list) + "\" holds no valid time");
    }
  }
}

TEST(IntervalTest, UnitsAreSecondsMinutesAndHours) {
  // Unit 0 is seconds, 1 minutes and 2 hours, so an interval of 2 gives 2, 120 and 7200 seconds.
  EXPECT_EQ(IntervalSeconds(2, 0), 2);
  EXPECT_EQ(IntervalSeconds(2, 1), 120);
  EXPECT_EQ(IntervalSeconds(2, 2), 7200);
}

TEST(IntervalTest, ZeroNegativeIntervalAndUnknownUnitAreRefused) {
  struct Bad {
    long long interval, unit;
    const char* message;
  };
  // Zero and negative intervals are refused whatever the unit, and unit 3 is refused as unknown.
  for (const Bad& bad : {Bad{0, 0, "The export interval 0 is not a positive number"},
                         Bad{-5, 1, "The export interval -5 is not a positive number"},
                         Bad{10, 3, "Unknown unit of the export interval: RepeatEveryTimeHMS = 3"}}) {
    try {
      (void)IntervalSeconds(bad.interval, bad.unit);
      ADD_FAILURE() << bad.message;
    } catch (const ScheduleError& e) {
      EXPECT_STREQ(e.what(), bad.message);
    }
  }
}

}  // namespace
}  // namespace jvr::ydout
