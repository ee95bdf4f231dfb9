/*
 * Picks the settings folder from environment variables, falling back to the current folder; a
 * variable set but empty counts as unset.
 */
#include "platform/files/ConfigFolder.h"

#include <cstdlib>

namespace jvr::files {

std::filesystem::path UserConfigFolder() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    base = std::filesystem::current_path();
  }
  return base / "jvr";
}

}  // namespace jvr::files
