#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ComUnits/Languages.h"

namespace jvr::admincommon {

// A program's language file of its vocabulary's built-in texts: [TITLE] with the language's name
// and id, [WORDS] every key in reading order, each value quoted so that blanks at either end stay.
// A text holding a line break cannot stand in an ini file and is left out: it keeps its built-in
// text in every language. UTF-8 here; WriteLanguageFile stores it in Windows-1251.
[[nodiscard]] std::string LanguageFileText(std::string_view name, int id,
                                           const std::vector<comunits::VocabularyWord>& words);

// Writes LanguageFileText in Windows-1251, as the programs' language files are, replacing the file
// whole (mode 0644).
void WriteLanguageFile(const std::filesystem::path& file, std::string_view name, int id,
                       const std::vector<comunits::VocabularyWord>& words);

}  // namespace jvr::admincommon
