/*
 * Turns the rows of the visibility list into one write per row for a bulk change.
 */
#include "admin/web/emitents/PosVisibility.h"

namespace jvr::webadmin {

std::vector<PosVisibleWrite> PosVisibleWrites(const std::vector<PosVisibleRow>& rows, int target) {
  std::vector<PosVisibleWrite> writes;
  writes.reserve(rows.size());
  for (const PosVisibleRow& row : rows) {
    // For -1, a value of 1 becomes 0 and any other value becomes 1; a target of 0 or above is
    // written as it stands.
    writes.push_back({row.emitentIdWeb, target < 0 ? (row.value == 1 ? 0 : 1) : target});
  }
  return writes;
}

}  // namespace jvr::webadmin
