#pragma once

#include <string>
#include <vector>

namespace jvr::webadmin {

// One owner emitent with its stored download order (0: no priority).
struct DownloadEmitent {
  int emitentNumber = 0;
  int filialNumber = 0;
  std::string name;  // decoded
  int emitentIdWeb = 0;
  int storedOrder = 0;
};

// One emitent in the priority groups.
struct GroupedEmitent {
  DownloadEmitent emitent;
  int group = 0;          // OrderDownload: the number of its group
  bool hasOrder = false;  // in a priority group; false in the last group (no priority)
};

// One write of Apply: the emitent's group number, 0 for no priority.
struct DownloadWrite {
  int emitentNumber = 0;
  int filialNumber = 0;
  int order = 0;
  bool operator==(const DownloadWrite&) const = default;
};

// The priority groups in which the web import loads the received packages of the owner emitents,
// kept in memory until Apply. Groups are numbered upwards; the last group always holds the
// emitents without priority, every other group those with the priority of its number. Every
// operation keeps that: group rows keep their numbers, emitents move between them.
class DownloadOrder {
 public:
  // A stored 0 reads as one more than the greatest stored order (the last group); each distinct
  // value is a group; when every emitent has a priority, an empty last group is added.
  explicit DownloadOrder(std::vector<DownloadEmitent> emitents);

  // The group numbers, ascending; never empty.
  [[nodiscard]] const std::vector<int>& Groups() const noexcept { return groups_; }
  [[nodiscard]] int LastGroup() const noexcept { return groups_.back(); }
  [[nodiscard]] bool IsLast(int group) const noexcept { return group == LastGroup(); }
  // The emitents of a group, by emitent and filial number.
  [[nodiscard]] std::vector<GroupedEmitent> EmitentsOf(int group) const;
  [[nodiscard]] const std::vector<GroupedEmitent>& Emitents() const noexcept { return emitents_; }
  // Whether an operation changed anything since loading.
  [[nodiscard]] bool Changed() const noexcept { return changed_; }

  [[nodiscard]] bool CanMoveUp(int group) const;
  [[nodiscard]] bool CanMoveDown(int group) const;
  [[nodiscard]] bool CanDeletePriority(int group) const;
  [[nodiscard]] bool CanAddEmitent(int group) const;
  [[nodiscard]] bool CanDeleteEmitent(int group) const;

  // The emitents of a and b change places; the group rows keep their numbers.
  void Swap(int a, int b);
  // A new empty group just before the group without priority; answers its number.
  int AddPriority();
  // Its emitents lose their priority; the groups after it move up by one number.
  void DeletePriority(int group);
  // Swaps with the group before (after); answers the number the emitents now have.
  int MoveUp(int group);
  int MoveDown(int group);
  // The emitents of the last group that the selection dialog offers.
  [[nodiscard]] std::vector<GroupedEmitent> Unprioritized() const;
  // Moves the emitents (by web id) of the last group into `group` with its priority.
  void AddEmitents(int group, const std::vector<int>& emitentIds);
  // Moves the emitent into the last group; a group left empty is deleted as by DeletePriority.
  // Answers whether its group was deleted.
  bool DeleteEmitent(int emitentIdWeb);
  // What Apply stores: the empty groups other than the last are deleted first (from the one
  // before the last back to the first), then every emitent, changed or not, by emitent and
  // filial number.
  [[nodiscard]] std::vector<DownloadWrite> PlanApply();

 private:
  std::vector<GroupedEmitent> emitents_;
  std::vector<int> groups_;
  bool changed_ = false;

  void Renumber(int from, int to);
  [[nodiscard]] bool IsEmpty(int group) const;
  [[nodiscard]] int IndexOf(int group) const;
};

}  // namespace jvr::webadmin
