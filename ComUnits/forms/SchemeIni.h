#pragma once

#include <string>

namespace jvr::text {
class IniFile;
}  // namespace jvr::text

namespace jvr::comunits {

// The default schema, made active when none is.
inline constexpr const char* kDefaultScheme = "KELMARIX5";

// The schemas known on this workstation: section [SCHEMES] of a program's ini file, one key per
// schema, true for the active one.

// The first key whose value is true; none (or no section): "KELMARIX5", which is then made active.
[[nodiscard]] std::string ActiveSchemeIn(text::IniFile& ini);
// Every other key of the section false, then `scheme` true (the section is created when missing).
void SetActiveSchemeIn(text::IniFile& ini, const std::string& scheme);

}  // namespace jvr::comunits
