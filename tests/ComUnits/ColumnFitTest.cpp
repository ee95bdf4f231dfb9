/*
 * Checks the column-width fitter and the title breaker with table-driven cases. Each case gives
 * FitColumnWidths a list of ColumnSpan values and the room the grid has, then compares the
 * returned widths pixel for pixel. The cases follow the fitter's steps: columns first grow to, or
 * give up room down to, what their values need; surplus goes to the stretch column; only then do
 * text columns shrink, the widest levelled down together toward their minimums. A sweep over the
 * room shows the widths add up to it, and TitleLines is checked breaking titles at blanks into
 * lines no longer than a limit.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "ComUnits/grid/ColumnFit.h"
#include "ComUnits/grid/ColumnTable.h"

namespace jvr {
namespace {

using comunits::ColumnSpan;

// Columns written as preferred/minimum with a kind: 'n' keeps its width (numbers, dates, check
// boxes), 't' is text that may be elided, 's' the stretch column.
// `content` is what the column's values and title need (0: not known).
ColumnSpan Col(char kind, int preferred, int minimum = 0, int content = 0) {
  // Builds the span in the field order preferred, minimum, text flag, stretch flag, content. 'n'
  // sets neither flag, so such a column keeps its preferred width, and any other letter is treated
  // the same way.
  return ColumnSpan{preferred, minimum, kind == 't', kind == 's', content};
}

TEST(ColumnFit, PreferredWidthsAreFittedToTheGridBeforeAnythingIsCut) {
  // In the levelling case the preferred widths add up to 400 for 240 of room. The 60-pixel number
  // column keeps its width and the 40-pixel text column stays below the level, so the two widest
  // meet at L with 60 + L + L + 40 = 240, L = 70. In the three-column case 300 must fit into 200,
  // so the level is 66.67: each column gets 66 and the two spare pixels go one each to the first
  // two.
  const struct {
    const char* what;
    std::vector<ColumnSpan> columns;
    int available;
    std::vector<int> widths;
  } cases[] = {
      {"room to spare goes to the stretch column", {Col('n', 50), Col('s', 100), Col('t', 80)}, 300, {50, 170, 80}},
      {"without a stretch column the widest text column takes it",
       {Col('n', 50), Col('t', 60), Col('t', 90), Col('n', 40)},
       300,
       {50, 60, 150, 40}},
      {"without text columns the last one takes it", {Col('n', 50), Col('n', 40)}, 200, {50, 150}},
      {"an exact fit stays as it is", {Col('n', 50), Col('s', 100)}, 150, {50, 100}},
      {"too wide: the widest giving column shrinks first",
       {Col('n', 60), Col('s', 200, 50), Col('t', 100, 50)},
       310,
       {60, 150, 100}},
      {"then the widest are levelled down together",
       {Col('n', 60), Col('s', 200, 50), Col('t', 100, 50), Col('t', 40, 30)},
       240,
       {60, 70, 70, 40}},
      {"the last pixels go to the columns held at the level, left first",
       {Col('s', 100, 10), Col('t', 100, 10), Col('t', 100, 10)},
       200,
       {67, 67, 66}},
      {"numbers, dates and check boxes never shrink",
       {Col('n', 120), Col('t', 100, 40), Col('n', 90)},
       250,
       {120, 40, 90}},
      {"with every giving column at its minimum the grid is wider than its room (it scrolls)",
       {Col('n', 120), Col('t', 100, 40), Col('s', 100, 60), Col('n', 90)},
       250,
       {120, 40, 60, 90}},
      {"with room to spare a column whose values need more grows to that first",
       {Col('t', 100, 50, 130), Col('s', 100, 50, 60), Col('t', 80, 50, 120)},
       360,
       {130, 110, 120}},
      {"when the room does not last, the stretch column gives up what its values do not need first",
       {Col('t', 100, 50, 130), Col('s', 100, 50, 60), Col('t', 80, 50, 200)},
       340,
       {130, 60, 150}},
      {"a column whose values need more than it prefers is not cut while another has room to give",
       {Col('n', 60, 0, 50), Col('t', 168, 72, 192), Col('s', 248, 72, 146), Col('t', 120, 72, 73)},
       560,
       {60, 192, 188, 120}},
      {"then the stretch column takes what is left",
       {Col('t', 100, 50, 130), Col('s', 100, 50, 60), Col('t', 80, 50, 90)},
       400,
       {130, 180, 90}},
      {"first every column gives up the room its values do not need, so nothing is elided",
       {Col('n', 150, 0, 120), Col('t', 200, 50, 100), Col('s', 100, 50, 90)},
       380,
       {140, 140, 100}},
      {"when that is not enough the text columns elide below what their values need",
       {Col('n', 150, 0, 120), Col('t', 200, 50, 100), Col('s', 100, 50, 90)},
       250,
       {120, 65, 65}},
      {"a minimum above the preferred width is the preferred width", {Col('t', 30, 80), Col('n', 100)}, 100, {30, 100}},
      {"no columns, no widths", {}, 300, {}},
  };
  // In the 340 case the preferred widths add up to 280, leaving 60. The stretch column drops from
  // 100 to the 60 its values need, so 100 pixels are there to grow into: 30 lift the first column
  // to its 130, and 70 take the last from 80 to 150, still short of its 200. In the 250 case every
  // column is already at its content (120 + 100 + 90 = 310), so the text and stretch columns elide
  // to a shared level of 65.
  for (const auto& c : cases) {
    const std::vector<int> widths = comunits::FitColumnWidths(c.columns, c.available);
    EXPECT_EQ(widths, c.widths) << c.what;
  }
}

TEST(ColumnFit, ShrunkenColumnsFillTheGridExactly) {
  const std::vector<ColumnSpan> columns{Col('n', 45), Col('t', 163, 60), Col('s', 211, 60), Col('t', 97, 60),
                                        Col('n', 130)};
  // The minimums add up to 45 + 60 + 60 + 60 + 130 = 355 and the preferred widths to 646. So every
  // room from 400 to 700 lies above the minimum sum and covers both the shrinking and the growing
  // side; only the sum is checked, not the split.
  for (int available = 400; available <= 700; available += 7) {
    const std::vector<int> widths = comunits::FitColumnWidths(columns, available);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), available) << available;
  }
}

TEST(ColumnTitle, LongTitlesBreakAtBlanksIntoShortLines) {
  const struct {
    const char* title;
    int longest;
    const char* lines;
  } cases[] = {
      {"Заявки на ОП", 12, "Заявки на ОП"},
      {"Заявки на изменение online лимитов", 12, "Заявки на\nизменение\nonline\nлимитов"},
      {"Смена состояния карты", 16, "Смена состояния\nкарты"},
      {"Обновлять  Email", 20, "Обновлять Email"},
      {"Переименовывается", 5, "Переименовывается"},
      {"", 10, ""},
  };
  // Words are joined while the line stays within longest: "Заявки на" is 9 characters and adding "
  // изменение" would make 19, so a new line starts. A run of blanks counts as one, and a single
  // word longer than the limit is kept whole rather than cut.
  for (const auto& c : cases) {
    EXPECT_EQ(comunits::TitleLines(QString::fromUtf8(c.title), c.longest).toStdString(), c.lines) << c.title;
  }
}

}  // namespace
}  // namespace jvr
