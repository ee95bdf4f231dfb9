#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace jvr::comunits {

// The framework's names for the "\u" escape coding, whose one home is platform/text
// (UnicodeEscapes.h, where the rule is described).
[[nodiscard]] int HexToIntDef(std::string_view text) noexcept;
[[nodiscard]] std::string EncodeUnicodeChar(char32_t ch);
[[nodiscard]] std::string EncodeUnicodeEscapes(std::string_view utf8);
[[nodiscard]] std::string DecodeUnicodeEscapes(std::string_view text);

// A translated text with its "%s" marks filled, in order, with `values` (a mark without a value
// stays as it is). The text is never read as a format: any other "%" is kept.
[[nodiscard]] std::string FillText(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace jvr::comunits

// Language files.
#include <vector>

namespace jvr::comunits {

// One language file: "<program>_*.ini" with a [TITLE] section.
struct TLangRecord {
  std::string LangFile;  // file name without folder
  std::string LangName;  // [TITLE] rstrLangName
  int LangId = 0;        // [TITLE] rstrLangId, 0 when missing
};
using TLangList = std::vector<TLangRecord>;

// The language files matching Mask ("<folder>/<program>_*.ini"; "*" and "?" in the file name part,
// matched regardless of case), sorted by file name regardless of case. A matching file without a
// [TITLE] section is no language file and is left out.
void GetLanguageFiles(const std::string& Mask, TLangList& List);

}  // namespace jvr::comunits
