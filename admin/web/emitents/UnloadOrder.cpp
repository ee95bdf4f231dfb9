/*
 * Keeps the unload order in memory: index i is position i+1, moves swap neighbours, and Changes
 * lists only the rows whose position differs from the stored one.
 */
#include "admin/web/emitents/UnloadOrder.h"

#include <utility>

namespace jvr::webadmin {

UnloadOrder::UnloadOrder(std::vector<UnloadEmitent> rows) : rows_(std::move(rows)) {}

int UnloadOrder::MoveUp(int index) {
  if (!CanMoveUp(index)) return index;
  std::swap(rows_[static_cast<std::size_t>(index)], rows_[static_cast<std::size_t>(index - 1)]);
  return index - 1;
}

int UnloadOrder::MoveDown(int index) {
  if (!CanMoveDown(index)) return index;
  std::swap(rows_[static_cast<std::size_t>(index)], rows_[static_cast<std::size_t>(index + 1)]);
  return index + 1;
}

std::vector<UnloadWrite> UnloadOrder::Changes() const {
  std::vector<UnloadWrite> writes;
  for (int i = 0; i < Count(); ++i) {
    const UnloadEmitent& row = rows_[static_cast<std::size_t>(i)];
    const int position = i + 1;
    // An unset stored order differs from every position, so its row is always written; rows A, B,
    // C stored as 1, 2, 3 give, after MoveUp(2), the writes C at 2 and B at 3.
    if (row.storedOrder != position) writes.push_back({row.emitentNumber, row.filialNumber, position});
  }
  return writes;
}

}  // namespace jvr::webadmin
