#include "ComUnits/grid/ColumnFit.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace jvr::comunits {
namespace {

int Preferred(const ColumnSpan& c) { return std::max(c.preferred, 0); }
bool Gives(const ColumnSpan& c) { return c.shrinks || c.stretch; }
int Floor(const ColumnSpan& c) { return std::clamp(c.minimum, 0, Preferred(c)); }

// The width of a column when the giving ones are capped at `cap`.
int WidthAt(const ColumnSpan& c, int cap) {
  return Gives(c) ? std::max(Floor(c), std::min(Preferred(c), cap)) : Preferred(c);
}

int SumAt(const std::vector<ColumnSpan>& columns, int cap) {
  int sum = 0;
  for (const ColumnSpan& c : columns) sum += WidthAt(c, cap);
  return sum;
}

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
  for (const ColumnSpan& c : columns) widths.push_back(Preferred(c));
  const int total = std::accumulate(widths.begin(), widths.end(), 0);
  if (total <= available) {
    widths[StretchIndex(columns)] += available - total;
    return widths;
  }
  // The largest cap at which the columns still fit: below it everything fits, above it nothing does.
  int fits = 0;
  int overflows = *std::max_element(widths.begin(), widths.end());
  if (SumAt(columns, fits) > available) {
    for (std::size_t i = 0; i < columns.size(); ++i) widths[i] = WidthAt(columns[i], 0);
    return widths;
  }
  while (overflows - fits > 1) {
    const int middle = fits + (overflows - fits) / 2;
    (SumAt(columns, middle) <= available ? fits : overflows) = middle;
  }
  int spare = available - SumAt(columns, fits);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    widths[i] = WidthAt(columns[i], fits);
    // The columns held at the cap share the last pixels (fewer than there are of them).
    if (spare > 0 && Gives(columns[i]) && widths[i] == fits && Preferred(columns[i]) > fits) {
      ++widths[i];
      --spare;
    }
  }
  return widths;
}

}  // namespace jvr::comunits
