/*
 * Decides whether a name from outside stays inside one folder: path separators, NUL, "." and ".."
 * are refused.
 */
#include "platform/files/BareName.h"

namespace jvr::files {

bool IsBareName(std::string_view name) noexcept {
  if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

}  // namespace jvr::files
