#pragma once

#include <functional>
#include <string>
#include <vector>

namespace jvr::comunits {

// The access functions of a data window, in registration order: each is told whether its right
// is granted. A window's access mode is "1" followed by one "0" or "1" per function.
class FuncAccessList {
 public:
  using Function = std::function<void(bool allowed)>;
  void Register(Function function) { functions_.push_back(std::move(function)); }
  [[nodiscard]] std::size_t Count() const noexcept { return functions_.size(); }
  [[nodiscard]] const Function& Item(std::size_t i) const { return functions_.at(i); }

 private:
  std::vector<Function> functions_;
};

// Applies an access mode. True with every function told its right; an empty mode or no function
// calls nothing and answers true.
//   A mode not starting with "1" denies every right (each function is told false; a wrong mode
//   never grants what it does not name), shows "Неверный режим доступа: FMode = \"<mode>\"" through
//   showError and answers false; the window is still made.
//   A mode of the wrong length calls nothing, sets ErrorText to the access-list error (the window
//   is then not made) and answers false.
bool FillAccess(const std::string& mode, const FuncAccessList& functions, std::string& ErrorText,
                const std::function<void(const std::string&)>& showError);

}  // namespace jvr::comunits
