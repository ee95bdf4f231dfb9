#pragma once

#include <string>
#include <string_view>

namespace jvr::text {
class IniFile;
}  // namespace jvr::text

namespace jvr::comunits {

// The schema chooser's default schema, made active when none is.
inline constexpr const char* kDefaultScheme = "KELMARIX5";

// The schemas known on this workstation: section [SCHEMES] of a program's ini file, one key per
// schema, true for the active one.

// The first key whose value is true; none (or no section): `defaultScheme`, which is then made
// active. Each program passes its own default; the schema chooser keeps "KELMARIX5".
[[nodiscard]] std::string ActiveSchemeIn(text::IniFile& ini, std::string_view defaultScheme = kDefaultScheme);
// Every other key of the section false, then `scheme` true (the section is created when missing).
void SetActiveSchemeIn(text::IniFile& ini, const std::string& scheme);

}  // namespace jvr::comunits
