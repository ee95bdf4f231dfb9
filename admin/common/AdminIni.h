#pragma once

#include <filesystem>
#include <string_view>

namespace jvr::admincommon {

// The place of an administration program's own ini file (fileName, e.g. "JVRAdmin.ini"): the
// folder "jvr" of the user's configuration folder ($XDG_CONFIG_HOME, else $HOME/.config, else the
// current folder). The folder is made, readable by its owner alone, when it does not exist yet.
[[nodiscard]] std::filesystem::path AdminIniFileName(std::string_view fileName);

}  // namespace jvr::admincommon
