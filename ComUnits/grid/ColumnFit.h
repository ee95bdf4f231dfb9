#pragma once

#include <vector>

namespace jvr::comunits {

// One shown column of a grid, in pixels, as the fitting rule sees it.
struct ColumnSpan {
  int preferred = 0;     // what the column table asks for
  int minimum = 0;       // the least a giving column shrinks to (never above `preferred`)
  bool shrinks = false;  // text that may be elided (the whole value shows as a tooltip)
  bool stretch = false;  // takes the room to spare; gives way like a text column
};

// The widths that fit `columns` into `available` pixels, in the order given:
// - with room to spare, the stretch column takes all of it (when none is marked, the widest text
//   column; when there is none, the last column), so no empty strip is left;
// - when the preferred widths exceed `available`, the stretch and text columns give way, the widest
//   first (levelled down together), each down to its minimum; the widths then add up to `available`
//   exactly;
// - only when every giving column is at its minimum are the widths wider than `available` (the grid
//   scrolls): nothing else shrinks, so numbers, dates and check boxes are never cut.
[[nodiscard]] std::vector<int> FitColumnWidths(const std::vector<ColumnSpan>& columns, int available);

}  // namespace jvr::comunits
