#pragma once

#include <vector>

namespace jvr::comunits {

// One shown column of a grid, in pixels, as the fitting rule sees it.
struct ColumnSpan {
  int preferred = 0;     // what the column table asks for
  int minimum = 0;       // the least a giving column shrinks to (never above `preferred`)
  bool shrinks = false;  // text that may be elided (the whole value shows as a tooltip)
  bool stretch = false;  // takes the room to spare; gives way like a text column
  int content = 0;       // what the values shown now and the title need (0: not known)
};

// The widths that fit `columns` into `available` pixels, in the order given:
// - each column asks for its preferred width, or for what its values need where that is more; with
//   room for all of that, the stretch column takes the rest (when none is marked, the widest text
//   column; when there is none, the last column): no empty strip;
// - otherwise first every column gives up the room its values do not need (the widest first,
//   levelled down together, none below its `content`), so nothing is
//   elided while that suffices; then the stretch and text columns give way, the widest first, each
//   down to its minimum; the widths then add up to `available` exactly;
// - only when every giving column is at its minimum are the widths wider than `available` (the grid
//   scrolls): nothing else shrinks, so numbers, dates and check boxes are never cut.
[[nodiscard]] std::vector<int> FitColumnWidths(const std::vector<ColumnSpan>& columns, int available);

}  // namespace jvr::comunits
