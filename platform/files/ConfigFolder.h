#pragma once

#include <filesystem>

namespace jvr::files {

// The folder "jvr" of the user's configuration folder, where the administration programs keep their
// settings, sort orders and reports: $XDG_CONFIG_HOME/jvr, else $HOME/.config/jvr, else "jvr" in the
// current folder. Nothing is created.
[[nodiscard]] std::filesystem::path UserConfigFolder();

}  // namespace jvr::files
