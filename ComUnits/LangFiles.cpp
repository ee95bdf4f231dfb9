/*
 * Lists the language files of one folder. File names matching the mask's file-name pattern are
 * collected and sorted regardless of case. Each is then opened as an INI file and kept only when
 * it has a [TITLE] section, whose name and id fill its record.
 */
#include <fnmatch.h>

#include <algorithm>
#include <filesystem>

#include "ComUnits/LangUtils.h"
#include "platform/text/IniFile.h"
#include "platform/text/Utf8.h"

namespace jvr::comunits {

void GetLanguageFiles(const std::string& Mask, TLangList& List) {
  namespace fs = std::filesystem;
  List.clear();
  const fs::path mask(Mask);
  // A mask without a folder part, such as "app_*.ini", searches the current directory.
  const fs::path folder = mask.has_parent_path() ? mask.parent_path() : fs::path(".");
  const std::string pattern = mask.filename().string();
  std::vector<std::string> names;
  // With an error code, a folder that cannot be read gives an empty iteration instead of an
  // exception, so the list stays empty.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = text::AsciiLower(a);
    const std::string lb = text::AsciiLower(b);
    // Names equal apart from case are ordered by their exact bytes, so the order never depends on
    // the directory: "a_EN.ini" comes before "a_en.ini" because 'E' sorts below 'e'.
    return la != lb ? la < lb : a < b;
  });
  for (const auto& name : names) {
    try {
      const text::IniFile ini(folder / name);
      if (!ini.SectionExists("TITLE")) continue;
      List.push_back({name, ini.ReadString("TITLE", "rstrLangName"), ini.ReadInteger("TITLE", "rstrLangId", 0)});
    } catch (const text::IniFileError&) {
      // An unreadable file is no language file.
    }
  }
}

}  // namespace jvr::comunits
