// The decisions of the news windows that need no window: the stored form of a typed text, the
// report-name parameter, and the row shown after a delete.
#include <gtest/gtest.h>

#include "admin/web/news/NewsCalls.h"

namespace jvr::webadmin::test {
namespace {

TEST(NewsCalls, ATypedTextIsStoredWithoutBlanksAndLineBreaksAtItsEnds) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"  Headline  ", "Headline"},
      {"\r\n\tBody\nsecond line\r\n", "Body\nsecond line"},
      {"   ", ""},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const auto& c : cases) EXPECT_EQ(StoredText(c.typed), c.stored) << c.typed;
}

TEST(NewsCalls, TheReportNameParameterIsItsNumberElseZero) {
  const struct {
    const char* parameter;
    int flag;
  } cases[] = {{"1", 1}, {" 2 ", 2}, {"0", 0}, {"", 0}, {"yes", 0}, {"1x", 0}, {"-1", -1}};
  for (const auto& c : cases) EXPECT_EQ(ReportNameFlag(c.parameter), c.flag) << '"' << c.parameter << '"';
}

TEST(NewsCalls, AfterADeleteTheNextRowIsShownElseTheOneBefore) {
  const std::vector<std::int64_t> ids = {11, 12, 13};
  EXPECT_EQ(NeighbourId(ids, 0), 12);
  EXPECT_EQ(NeighbourId(ids, 1), 13);
  EXPECT_EQ(NeighbourId(ids, 2), 12);  // the last row: the one before
  EXPECT_EQ(NeighbourId({11}, 0), 0);  // the only row: none
  EXPECT_EQ(NeighbourId({}, -1), 0);
}

}  // namespace
}  // namespace jvr::webadmin::test
