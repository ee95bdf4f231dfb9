#pragma once

namespace jvr::webadmin {

// One integer id given at creation; the windows attach it to the items of their combo boxes.
class TIDObject {
 public:
  explicit constexpr TIDObject(int id) noexcept : id_(id) {}
  [[nodiscard]] constexpr int ID() const noexcept { return id_; }

 private:
  int id_;
};

}  // namespace jvr::webadmin
