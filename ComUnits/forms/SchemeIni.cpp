/*
 * Keeps the active schema in the SCHEMES section of an ini file, one key per schema with the
 * active one true; reading it when no key is true writes the default and makes it active.
 */
#include "ComUnits/forms/SchemeIni.h"

#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::comunits {
namespace {

constexpr const char* kSection = "SCHEMES";

}  // namespace

std::string ActiveSchemeIn(text::IniFile& ini, std::string_view defaultScheme) {
  for (const auto& key : ini.ReadSection(kSection)) {
    if (ini.ReadBool(kSection, key, false)) return key;
  }
  const std::string scheme(defaultScheme);
  SetActiveSchemeIn(ini, scheme);
  return scheme;
}

void SetActiveSchemeIn(text::IniFile& ini, const std::string& scheme) {
  for (const auto& key : ini.ReadSection(kSection)) {
    // A key equal to the scheme in any letter case is left alone here, so no spelling of the
    // chosen schema is set to 0.
    if (!text::EqualsNoCase(key, scheme)) ini.WriteString(kSection, key, "0");
  }
  ini.WriteString(kSection, scheme, "1");
}

}  // namespace jvr::comunits
