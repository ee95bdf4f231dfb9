/*
 * Tests the schedule time helpers without any window. ParseTimeList reads stored text into valid,
 * sorted, distinct times. FormatTimeList writes them back as zero-padded HH:MM, each followed by
 * ';'. InsertScheduleTime adds one time in order and returns its index, or nothing for an invalid
 * time.
 */
#include <gtest/gtest.h>

#include "admin/yd/config/ScheduleTimes.h"

namespace jvr::ydadmin {
namespace {

struct TimeListCase {
  const char* stored;
  const char* shown;
};

TEST(TimeList, StoredListsAreReadAsValidSortedTimesEachOnce) {
  // Hours above 23, minutes above 59, seconds, other separators and malformed digits are dropped.
  // Surrounding spaces are trimmed and an unpadded hour is padded.
  const TimeListCase cases[] = {
      {"8:00;08:00;25:00;x;20:00", "08:00;20:00;"},
      {"", ""},
      {";;", ""},
      {"23:59;00:00;", "00:00;23:59;"},
      {"12:60;24:00;-1:00;1:5;123:00;1:000", ""},
      {" 9:30 ;09:30", "09:30;"},
      {"9:30:00;9.30;09-30", ""},
      {"17:00;07:00;12:00", "07:00;12:00;17:00;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTimeList(ParseTimeList(c.stored)), c.shown) << c.stored;
  }
}

TEST(TimeList, AnAddedTimeTakesItsPlaceInTimeOrderOnce) {
  std::vector<std::string> times = ParseTimeList("08:00;20:00;");
  EXPECT_EQ(InsertScheduleTime(times, "12:15"), 1u);
  EXPECT_EQ(InsertScheduleTime(times, "7:05"), 0u);
  // A time already present is not added again; its existing index, 3, is returned.
  EXPECT_EQ(InsertScheduleTime(times, "20:00"), 3u);
  EXPECT_EQ(InsertScheduleTime(times, "24:00"), std::nullopt);
  EXPECT_EQ(FormatTimeList(times), "07:05;08:00;12:15;20:00;");
}

TEST(TimeList, HoldsAtMostOneTimeAMinute) {
  std::vector<std::string> times;
  for (int h = 0; h < 24; ++h) {
    for (int m = 0; m < 60; ++m) {
      const std::string t = (h < 10 ? "0" : "") + std::to_string(h) + (m < 10 ? ":0" : ":") + std::to_string(m);
      ASSERT_TRUE(InsertScheduleTime(times, t).has_value()) << t;
    }
  }
  EXPECT_EQ(times.size(), kMaxScheduleTimes);
  // All 1440 minutes of a day fill the list to kMaxScheduleTimes. Inserting 12:00 again gives its
  // index, 12 × 60 = 720, and adds nothing.
  EXPECT_EQ(InsertScheduleTime(times, "12:00"), 720u);
  EXPECT_EQ(ParseTimeList(FormatTimeList(times)), times);
}

}  // namespace
}  // namespace jvr::ydadmin
