#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jvr::admincommon {

// Whether the first argument holds `name` ("/scheme"), in any letter case; later arguments are not
// looked at.
[[nodiscard]] bool StartSwitch(const std::vector<std::string>& args, std::string_view name);

// What the first command-line argument asks of either program (case-insensitive substrings; later
// arguments are not looked at).
struct StartSwitches {
  bool Scheme = false;    // "/scheme": only the schema chooser
  bool Register = false;  // "/register": the main window offers to register the services here
};
[[nodiscard]] StartSwitches ParseStartSwitches(const std::vector<std::string>& args);

}  // namespace jvr::admincommon
