/*
 * Picks between Russian and English texts by the system locale, read once from the environment and
 * cached.
 */
#include "ComUnits/texts/UILanguage.h"

#include <cstdlib>

namespace jvr::comres {

std::uint16_t UILanguageOfLocale(std::string_view locale) noexcept {
  // The language part ends at the first '_', '.' or '@', or takes the whole string: "de_DE@euro"
  // gives "de" and "C" stays "C", both English.
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  if (language == "ru" || language == "uk" || language == "be") return kLangRussian;
  return kLangEnglish;
}

std::uint16_t GetUILanguage() {
  // The lambda runs once, on the first call; later changes to the environment are not seen.
  static const std::uint16_t id = [] {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      // An empty variable is skipped, so LC_ALL="" falls through to LC_MESSAGES.
      if (value != nullptr && *value != '\0') return UILanguageOfLocale(value);
    }
    return kLangEnglish;
  }();
  return id;
}

std::string ChooseLangText(std::uint16_t langId, std::string_view russian, std::string_view english) {
  // An empty English text falls back to the Russian one in any language.
  if (langId == kLangRussian || english.empty()) return std::string(russian);
  return std::string(english);
}

std::string ChooseLangText(std::string_view russian, std::string_view english) {
  return ChooseLangText(GetUILanguage(), russian, english);
}

}  // namespace jvr::comres
