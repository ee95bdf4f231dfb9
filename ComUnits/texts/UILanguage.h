#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace jvr::comres {

// Language ids the framework chooses between (Windows primary language ids).
inline constexpr std::uint16_t kLangRussian = 25;
inline constexpr std::uint16_t kLangEnglish = 9;

// The language of the system locale: 25 when its language is Russian, Ukrainian or Belarusian
// ("ru", "uk", "be"), 9 for any other. Read from the first set of LC_ALL, LC_MESSAGES, LANG once,
// when first asked, and kept for the program's life: the framework's texts follow the system,
// not the language the program's menu chose.
[[nodiscard]] std::uint16_t GetUILanguage();

// The id for a locale name such as "ru_RU.UTF-8", "uk_UA", "de_DE@euro", "C".
[[nodiscard]] std::uint16_t UILanguageOfLocale(std::string_view locale) noexcept;

// The Russian text when the system language is 25 or the English text is empty; else the English.
[[nodiscard]] std::string ChooseLangText(std::string_view russian, std::string_view english);
[[nodiscard]] std::string ChooseLangText(std::uint16_t langId, std::string_view russian, std::string_view english);

}  // namespace jvr::comres
