#include "ComUnits/grid/ColumnFit.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace jvr::comunits {
namespace {

int Preferred(const ColumnSpan& c) { return std::max(c.preferred, 0); }
bool Gives(const ColumnSpan& c) { return c.shrinks || c.stretch; }

// Widths between a top and a floor per column; the columns that give are levelled down together.
struct Band {
  std::vector<int> top;
  std::vector<int> floor;
  std::vector<bool> gives;

  [[nodiscard]] int WidthAt(std::size_t i, int cap) const {
    return gives[i] ? std::max(floor[i], std::min(top[i], cap)) : top[i];
  }
  [[nodiscard]] int SumAt(int cap) const {
    int sum = 0;
    for (std::size_t i = 0; i < top.size(); ++i) sum += WidthAt(i, cap);
    return sum;
  }
  // The widest giving columns levelled down until the widths fit `available` (all at their floors
  // when even that is too wide).
  [[nodiscard]] std::vector<int> Fit(int available) const {
    std::vector<int> widths(top.size());
    if (SumAt(0) > available) {
      for (std::size_t i = 0; i < top.size(); ++i) widths[i] = WidthAt(i, 0);
      return widths;
    }
    // The largest cap at which the columns still fit: below it everything fits, above it nothing does.
    int fits = 0;
    int overflows = *std::max_element(top.begin(), top.end()) + 1;
    while (overflows - fits > 1) {
      const int middle = fits + (overflows - fits) / 2;
      (SumAt(middle) <= available ? fits : overflows) = middle;
    }
    int spare = available - SumAt(fits);
    for (std::size_t i = 0; i < top.size(); ++i) {
      widths[i] = WidthAt(i, fits);
      // The columns held at the cap share the last pixels (fewer than there are of them).
      if (spare > 0 && gives[i] && widths[i] == fits && top[i] > fits) {
        ++widths[i];
        --spare;
      }
    }
    return widths;
  }
};

std::size_t StretchIndex(const std::vector<ColumnSpan>& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].stretch) return i;
  }
  std::size_t widest = columns.size();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].shrinks && (widest == columns.size() || Preferred(columns[i]) > Preferred(columns[widest])))
      widest = i;
  }
  return widest < columns.size() ? widest : columns.size() - 1;
}

}  // namespace

std::vector<int> FitColumnWidths(const std::vector<ColumnSpan>& columns, int available) {
  std::vector<int> widths;
  widths.reserve(columns.size());
  if (columns.empty()) return widths;
  // Each column asks for its preferred width, or for more where its values need more.
  for (const ColumnSpan& c : columns) widths.push_back(std::max(Preferred(c), c.content));
  const int total = std::accumulate(widths.begin(), widths.end(), 0);
  if (total <= available) {
    widths[StretchIndex(columns)] += available - total;
    return widths;
  }
  // First the room the values do not need, from every column that knows what its values need.
  Band slack;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ColumnSpan& c = columns[i];
    slack.top.push_back(widths[i]);
    slack.floor.push_back(c.content > 0 ? c.content : Preferred(c));
    slack.gives.push_back(true);
  }
  if (std::accumulate(slack.floor.begin(), slack.floor.end(), 0) <= available) return slack.Fit(available);
  // Then the stretch and text columns elide, down to their minimums.
  Band elide;
  elide.top = slack.floor;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    elide.floor.push_back(std::clamp(columns[i].minimum, 0, elide.top[i]));
    elide.gives.push_back(Gives(columns[i]));
  }
  return elide.Fit(available);
}

}  // namespace jvr::comunits
