#pragma once

#include <vector>

#include "admin/web/emitents/EmitentsCalls.h"

namespace jvr::webadmin {

// One row of the visibility of new points: the emitent and its current value.
struct PosVisibleRow {
  int emitentIdWeb = 0;
  int value = 0;
};

// The writes of "select all" (target 1), "clear all" (0) and "invert" (-1): one for every row,
// as the list shows them.
[[nodiscard]] std::vector<PosVisibleWrite> PosVisibleWrites(const std::vector<PosVisibleRow>& rows, int target);

}  // namespace jvr::webadmin
