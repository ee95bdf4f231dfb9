/*
 * Tests the order models without a database. DownloadOrder keeps emitents in numbered priority
 * groups whose last group holds those without a priority. UnloadOrder keeps the emitents'
 * positions in one list. Stored builds a DownloadOrder from a list of stored orders, and Shape
 * writes its groups as text so each case is compared as one string. The tests cover loading, group
 * and emitent operations, and the writes each model plans for Apply.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "admin/web/emitents/DownloadOrder.h"
#include "admin/web/emitents/UnloadOrder.h"

namespace jvr::webadmin::test {
namespace {

// Emitent n has the number 100 + n and the web id n; the stored orders are given in that order.
DownloadOrder Stored(const std::vector<int>& orders) {
  // Each entry is the number, filial 0, a name, the web id and the stored order; e.g. {2, 0, 5}
  // gives emitent 1 as number 101 and web id 1 with order 2.
  std::vector<DownloadEmitent> emitents;
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    emitents.push_back({100 + n, 0, "E" + std::to_string(n), n, orders[i]});
  }
  return DownloadOrder(std::move(emitents));
}

// "group:ids,.." for every group, the last marked "*", e.g. "1:1 2:2 3*:3,4"; an emitent of the
// last group that claims a priority, or one elsewhere without it, shows as "!".
std::string Shape(const DownloadOrder& order) {
  std::string shape;
  for (const int group : order.Groups()) {
    if (!shape.empty()) shape += ' ';
    shape += std::to_string(group) + (order.IsLast(group) ? "*" : "") + ":";
    std::string members;
    for (const GroupedEmitent& e : order.EmitentsOf(group)) {
      if (!members.empty()) members += ',';
      members += std::to_string(e.emitent.emitentIdWeb);
      // A member of the last group claiming a priority, or a member of a priority group without
      // one, is marked.
      if (e.hasOrder == order.IsLast(group)) members += '!';
    }
    shape += members;
  }
  return shape;
}

// The orders of the writes, in the order the plan gives them.
std::vector<int> Orders(const std::vector<DownloadWrite>& writes) {
  std::vector<int> orders;
  for (const DownloadWrite& w : writes) orders.push_back(w.order);
  return orders;
}

struct LoadCase {
  const char* name;
  std::vector<int> stored;
  const char* shape;
};

TEST(DownloadOrderModel, LoadingMakesTheLastGroupTheOneWithoutPriority) {
  // Stored group numbers are kept on loading, gaps included. The last group is one above the
  // greatest, or 1 when none is stored.
  const LoadCase cases[] = {
      {"no emitent has a priority: one group holds them all", {0, 0, 0}, "1*:1,2,3"},
      {"every emitent has one: an empty last group", {1, 2, 1}, "1:1,3 2:2 3*:"},
      {"no priority reads as one above the greatest", {2, 0, 5}, "2:1 5:3 6*:2"},
      {"no emitents at all", {}, "1*:"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shape(Stored(c.stored)), c.shape) << c.name;
}

TEST(DownloadOrderModel, WithoutPrioritiesOnlyAddPriorityIsOffered) {
  DownloadOrder order = Stored({0, 0});
  EXPECT_FALSE(order.CanMoveUp(1));
  EXPECT_FALSE(order.CanMoveDown(1));
  EXPECT_FALSE(order.CanDeletePriority(1));
  EXPECT_FALSE(order.CanAddEmitent(1));
  EXPECT_FALSE(order.CanDeleteEmitent(1));
  EXPECT_FALSE(order.Changed());
  // The new group takes number 1 and the last group moves to 2.
  EXPECT_EQ(order.AddPriority(), 1);
  EXPECT_EQ(Shape(order), "1: 2*:1,2");
  EXPECT_TRUE(order.Changed());
}

struct OperationCase {
  const char* name;
  std::vector<int> stored;
  std::function<void(DownloadOrder&)> operation;
  const char* shape;
};

TEST(DownloadOrderModel, GroupOperationsKeepTheGroupsNumberedAndTheLastWithoutPriority) {
  // In the delete priority case, stored {1, 2, 3, 0} loses group 1: emitent 1 joins the last
  // group, groups 2 and 3 become 1 and 2, and the last group becomes 3.
  const OperationCase cases[] = {
      {"add priority puts an empty group before the last",
       {1, 0},
       [](DownloadOrder& o) { (void)o.AddPriority(); },
       "1:1 2: 3*:2"},
      {"up swaps with the group before", {1, 2, 0}, [](DownloadOrder& o) { (void)o.MoveUp(2); }, "1:2 2:1 3*:3"},
      {"down swaps with the group after", {1, 2, 0}, [](DownloadOrder& o) { (void)o.MoveDown(1); }, "1:2 2:1 3*:3"},
      {"down is not for the group before the last",
       {1, 2, 0},
       [](DownloadOrder& o) { (void)o.MoveDown(2); },
       "1:1 2:2 3*:3"},
      {"up is not for the last group", {1, 2, 0}, [](DownloadOrder& o) { (void)o.MoveUp(3); }, "1:1 2:2 3*:3"},
      {"delete priority renumbers the groups after it",
       {1, 2, 3, 0},
       [](DownloadOrder& o) { o.DeletePriority(1); },
       "1:2 2:3 3*:1,4"},
      {"deleting the only emitent of a group deletes the group",
       {1, 2, 3, 0},
       [](DownloadOrder& o) { EXPECT_TRUE(o.DeleteEmitent(2)); },
       "1:1 2:3 3*:2,4"},
      {"deleting one of two keeps the group",
       {1, 1, 0},
       [](DownloadOrder& o) { EXPECT_FALSE(o.DeleteEmitent(1)); },
       "1:2 2*:1,3"},
      {"added emitents take the group's priority",
       {1, 0, 0, 0},
       [](DownloadOrder& o) {
         // Web ids 2 and 4 leave the last group, and 3 stays in it.
         o.AddEmitents(1, {2, 4});
       },
       "1:1,2,4 2*:3"},
      {"an emitent of a priority group is not added again",
       {1, 2, 0},
       [](DownloadOrder& o) { o.AddEmitents(1, {2}); },
       "1:1 2:2 3*:3"},
  };
  for (const auto& c : cases) {
    DownloadOrder order = Stored(c.stored);
    c.operation(order);
    EXPECT_EQ(Shape(order), c.shape) << c.name;
  }
}

TEST(DownloadOrderModel, ApplyDropsEmptyGroupsAndWritesEveryEmitent) {
  // 1 (A), 2 (B), 3 without priority (C); a new empty group moved up to the middle.
  DownloadOrder order = Stored({1, 2, 0});
  // The new group is inserted before the last group, which moves from 3 to 4.
  EXPECT_EQ(order.AddPriority(), 3);
  // MoveUp returns the group's new number.
  EXPECT_EQ(order.MoveUp(3), 2);
  EXPECT_EQ(Shape(order), "1:1 2: 3:2 4*:3");
  // Planning drops the empty group 2 and closes the gap, so group 3 becomes 2 and the last group
  // becomes 3.
  const std::vector<DownloadWrite> writes = order.PlanApply();
  EXPECT_EQ(Shape(order), "1:1 2:2 3*:3");
  // Each write is the emitent's number, filial and order, with 0 for no priority.
  const std::vector<DownloadWrite> expected{{101, 0, 1}, {102, 0, 2}, {103, 0, 0}};
  EXPECT_EQ(writes, expected);
  // Unchanged emitents are written too.
  EXPECT_EQ(Orders(Stored({2, 0, 2}).PlanApply()), (std::vector<int>{2, 0, 2}));
}

TEST(UnloadOrderModel, ApplyStoresOneToNWithoutGaps) {
  // Fields are the number, filial, name, web id and stored position. Stored 5, 5, 9 become 1, 2
  // and 3 in row order, and the duplicate 5 stops nothing.
  UnloadOrder order({{1, 0, "A", 11, 5}, {2, 0, "B", 12, 5}, {3, 0, "C", 13, 9}});
  const std::vector<UnloadWrite> writes = order.Changes();
  ASSERT_EQ(writes.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(writes[static_cast<std::size_t>(i)].emitentNumber, i + 1);
    EXPECT_EQ(writes[static_cast<std::size_t>(i)].position, i + 1);
  }
}

TEST(UnloadOrderModel, MovingExchangesTwoRowsAndOnlyChangedPositionsAreWritten) {
  UnloadOrder order({{1, 0, "A", 11, 1}, {2, 0, "B", 12, 2}, {3, 0, "C", 13, 3}});
  // Stored 1, 2, 3 already match the rows, so nothing is planned.
  EXPECT_TRUE(order.Changes().empty());
  EXPECT_FALSE(order.CanMoveUp(0));
  EXPECT_FALSE(order.CanMoveDown(2));
  // A move that cannot be made returns the row unchanged; a move that is made returns the new row.
  EXPECT_EQ(order.MoveUp(0), 0);
  EXPECT_EQ(order.MoveDown(2), 2);
  EXPECT_EQ(order.MoveUp(2), 1);
  EXPECT_EQ(order.Row(1).name, "C");
  const std::vector<UnloadWrite> writes = order.Changes();
  ASSERT_EQ(writes.size(), 2u);
  // Rows are now A, C, B: C (number 3) takes position 2 and B takes position 3, while A keeps its
  // position and is not written.
  EXPECT_EQ(writes[0].emitentNumber, 3);
  EXPECT_EQ(writes[0].position, 2);
  EXPECT_EQ(writes[1].emitentNumber, 2);
  EXPECT_EQ(writes[1].position, 3);
}

}  // namespace
}  // namespace jvr::webadmin::test
