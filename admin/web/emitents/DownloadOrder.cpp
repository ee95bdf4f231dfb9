/*
 * Keeps emitents grouped by download priority in memory: groups_ holds the group numbers
 * ascending, and the last number always stands for the emitents without priority. Moves go through
 * Swap, which exchanges the members of two numbers through the spare number -1, so group numbers
 * stay put while emitents travel. DeletePriority bubbles an emptied group to the end and drops it.
 * PlanApply removes empty groups and turns every emitent into a write, 0 for no priority.
 */
#include "admin/web/emitents/DownloadOrder.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>
#include <utility>

namespace jvr::webadmin {

namespace {

// Emitent number first, then filial number; emitents_ is sorted this way once, and later
// operations only change groups, never the order.
bool ByNumbers(const GroupedEmitent& a, const GroupedEmitent& b) {
  return std::pair(a.emitent.emitentNumber, a.emitent.filialNumber) <
         std::pair(b.emitent.emitentNumber, b.emitent.filialNumber);
}

}  // namespace

DownloadOrder::DownloadOrder(std::vector<DownloadEmitent> emitents) {
  int greatest = 0;
  for (const DownloadEmitent& e : emitents) greatest = std::max(greatest, e.storedOrder);
  std::set<int> groups;
  bool everyOneHasPriority = true;
  for (DownloadEmitent& e : emitents) {
    const bool hasOrder = e.storedOrder > 0;
    everyOneHasPriority = everyOneHasPriority && hasOrder;
    // Stored orders 2, 0 and 5 give groups 2, 5 and 6; the emitent with 0 goes to 6, the group
    // without priority.
    const int group = hasOrder ? e.storedOrder : greatest + 1;
    groups.insert(group);
    emitents_.push_back({std::move(e), group, hasOrder});
  }
  groups_.assign(groups.begin(), groups.end());
  // Stored orders 1 and 3 give groups 1, 3 and an empty 4; an empty list gives just group 1, so
  // groups_ is never empty.
  if (everyOneHasPriority) groups_.push_back(greatest + 1);
  std::sort(emitents_.begin(), emitents_.end(), ByNumbers);
}

std::vector<GroupedEmitent> DownloadOrder::EmitentsOf(int group) const {
  std::vector<GroupedEmitent> members;
  std::copy_if(emitents_.begin(), emitents_.end(), std::back_inserter(members),
               [group](const GroupedEmitent& e) { return e.group == group; });
  return members;
}

int DownloadOrder::IndexOf(int group) const {
  const auto found = std::find(groups_.begin(), groups_.end(), group);
  if (found == groups_.end()) throw std::out_of_range("no priority group " + std::to_string(group));
  return static_cast<int>(found - groups_.begin());
}

bool DownloadOrder::IsEmpty(int group) const {
  return std::none_of(emitents_.begin(), emitents_.end(),
                      [group](const GroupedEmitent& e) { return e.group == group; });
}

bool DownloadOrder::CanMoveUp(int group) const {
  const auto at = std::find(groups_.begin(), groups_.end(), group);
  return at != groups_.end() && at != groups_.begin() && !IsLast(group);
}

bool DownloadOrder::CanMoveDown(int group) const {
  const auto at = std::find(groups_.begin(), groups_.end(), group);
  // Two more groups must follow, because the next one may not be the last: with groups 1, 2 and 3,
  // group 2 cannot move down.
  return at != groups_.end() && groups_.end() - at > 2;
}

bool DownloadOrder::CanDeletePriority(int group) const {
  return std::find(groups_.begin(), groups_.end(), group) != groups_.end() && !IsLast(group);
}

bool DownloadOrder::CanAddEmitent(int group) const { return CanDeletePriority(group); }

bool DownloadOrder::CanDeleteEmitent(int group) const { return CanDeletePriority(group) && !IsEmpty(group); }

void DownloadOrder::Renumber(int from, int to) {
  for (GroupedEmitent& e : emitents_) {
    if (e.group == from) e.group = to;
  }
}

void DownloadOrder::Swap(int a, int b) {
  (void)IndexOf(a);
  (void)IndexOf(b);
  // Group numbers are at least 1, so -1 can hold a's emitents while b's take a's number.
  Renumber(a, -1);
  Renumber(b, a);
  Renumber(-1, b);
  changed_ = true;
}

// Groups 1, 2 and 3: 4 is appended, the members of 3 move to 4, and the now empty 3 is answered as
// the new priority.
int DownloadOrder::AddPriority() {
  const int last = LastGroup();
  groups_.push_back(last + 1);
  Swap(last, last + 1);
  return last;
}

void DownloadOrder::DeletePriority(int group) {
  if (!CanDeletePriority(group)) throw std::logic_error("the group without priority cannot be deleted");
  for (GroupedEmitent& e : emitents_) {
    if (e.group != group) continue;
    // The group's emitents join the group without priority; LastGroup() is unchanged until the pop
    // below.
    e.group = LastGroup();
    e.hasOrder = false;
  }
  // The empty group travels to the end: every group after it moves up by one number.
  for (std::size_t i = static_cast<std::size_t>(IndexOf(group)); i + 1 < groups_.size(); ++i) {
    // Groups 1, 2, 3 and 4, deleting 2: the members of 3 become 2, those of 4 become 3, and 4 is
    // removed.
    Swap(groups_[i], groups_[i + 1]);
  }
  groups_.pop_back();
  changed_ = true;
}

int DownloadOrder::MoveUp(int group) {
  if (!CanMoveUp(group)) return group;
  const int before = groups_[static_cast<std::size_t>(IndexOf(group) - 1)];
  Swap(group, before);
  return before;
}

int DownloadOrder::MoveDown(int group) {
  if (!CanMoveDown(group)) return group;
  const int after = groups_[static_cast<std::size_t>(IndexOf(group) + 1)];
  Swap(group, after);
  return after;
}

std::vector<GroupedEmitent> DownloadOrder::Unprioritized() const { return EmitentsOf(LastGroup()); }

void DownloadOrder::AddEmitents(int group, const std::vector<int>& emitentIds) {
  if (!CanAddEmitent(group)) throw std::logic_error("emitents are added only to a priority group");
  for (GroupedEmitent& e : emitents_) {
    // Only emitents still without priority can be added; ids in other groups or unknown ids are
    // ignored.
    if (e.group != LastGroup()) continue;
    if (std::find(emitentIds.begin(), emitentIds.end(), e.emitent.emitentIdWeb) == emitentIds.end()) continue;
    e.group = group;
    e.hasOrder = true;
    changed_ = true;
  }
}

bool DownloadOrder::DeleteEmitent(int emitentIdWeb) {
  const auto found = std::find_if(emitents_.begin(), emitents_.end(), [emitentIdWeb](const GroupedEmitent& e) {
    return e.emitent.emitentIdWeb == emitentIdWeb;
  });
  // An unknown id, or one already without priority, changes nothing and answers false.
  if (found == emitents_.end() || IsLast(found->group)) return false;
  const int group = found->group;
  found->group = LastGroup();
  found->hasOrder = false;
  changed_ = true;
  if (!IsEmpty(group)) return false;
  DeletePriority(group);
  return true;
}

std::vector<DownloadWrite> DownloadOrder::PlanApply() {
  // Walks back from the group before the last: deleting a group renumbers only the groups after it
  // and pops the end, so the indices still to visit stay valid.
  for (std::size_t i = groups_.size() - 1; i-- > 0;) {
    if (IsEmpty(groups_[i])) DeletePriority(groups_[i]);
  }
  std::vector<DownloadWrite> writes;
  for (const GroupedEmitent& e : emitents_) {
    // The last group's emitents are written with 0; every other emitent gets its group number.
    writes.push_back({e.emitent.emitentNumber, e.emitent.filialNumber, e.hasOrder ? e.group : 0});
  }
  return writes;
}

}  // namespace jvr::webadmin
