/*
 * Applies an access-mode string to a window's registered access functions, telling each one
 * whether its right is granted.
 */
#include "ComUnits/forms/AccessMode.h"

#include <stdexcept>

#include "ComUnits/texts/ComResources.h"

namespace jvr::comunits {

bool FillAccess(const std::string& mode, const FuncAccessList& functions, std::string& ErrorText,
                const std::function<void(const std::string&)>& showError) {
  ErrorText.clear();
  if (mode.empty() || functions.Count() == 0) return true;
  const auto call = [&](std::size_t i, bool allowed) {
    const auto& f = functions.Item(i);
    if (!f) throw std::logic_error("TBaseForm.FillAccess: FuncAccessList.Items[" + std::to_string(i) + "]=nil");
    f(allowed);
  };
  // The first character is checked before the length, so a mode not starting with 1 denies every
  // right, whatever its length.
  if (mode.front() != '1') {
    for (std::size_t i = 0; i < functions.Count(); ++i) call(i, false);
    if (showError) showError(std::string(comres::kBadAccessMode) + ": FMode = \"" + mode + "\"");
    return false;
  }
  if (mode.size() != functions.Count() + 1) {
    ErrorText = std::string(comres::kBadAccessList) + "\n" + comres::kReregisterService;
    return false;
  }
  // Character i+1 grants function i: mode 1101 with three functions gives true, false, true.
  for (std::size_t i = 0; i < functions.Count(); ++i) call(i, mode[i + 1] == '1');
  return true;
}

}  // namespace jvr::comunits
