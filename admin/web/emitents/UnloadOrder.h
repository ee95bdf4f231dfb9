#pragma once

#include <optional>
#include <string>
#include <vector>

namespace jvr::webadmin {

// One owner emitent of the unload order as the database holds it.
struct UnloadEmitent {
  int emitentNumber = 0;
  int filialNumber = 0;
  std::string name;  // decoded
  int emitentIdWeb = 0;
  std::optional<int> storedOrder;  // order_unload, NULL when never set
};

// One write of Apply: the owner emitent's new position.
struct UnloadWrite {
  int emitentNumber = 0;
  int filialNumber = 0;
  int position = 0;
};

// The unload order of the owner emitents, kept in memory until Apply: the rows in their order,
// position n (1-based) for row n. Loaded in the order the database gives (stored order, emitent
// number, filial number), so the positions are 1 to n without gaps from the start.
class UnloadOrder {
 public:
  explicit UnloadOrder(std::vector<UnloadEmitent> rows);

  [[nodiscard]] int Count() const noexcept { return static_cast<int>(rows_.size()); }
  [[nodiscard]] const UnloadEmitent& Row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] bool CanMoveUp(int index) const noexcept { return index > 0 && index < Count(); }
  [[nodiscard]] bool CanMoveDown(int index) const noexcept { return index >= 0 && index + 1 < Count(); }
  // Exchanges the row with the one before (after); answers the row's new index (unchanged when it
  // cannot move).
  int MoveUp(int index);
  int MoveDown(int index);
  // Every row whose position differs from its stored order, in position order.
  [[nodiscard]] std::vector<UnloadWrite> Changes() const;

 private:
  std::vector<UnloadEmitent> rows_;
};

}  // namespace jvr::webadmin
