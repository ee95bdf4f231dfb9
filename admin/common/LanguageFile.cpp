/*
 * Builds a language file's text from a vocabulary's words and writes it as a whole file in
 * Windows-1251. WriteLanguageFile adds only the encoding and the file handling to
 * LanguageFileText.
 */
#include "admin/common/LanguageFile.h"

#include "platform/files/NewFile.h"
#include "platform/text/Cp1251.h"

namespace jvr::admincommon {

std::string LanguageFileText(std::string_view name, int id, const std::vector<comunits::VocabularyWord>& words) {
  // Example: name English and id 9 open the text with
  // "[TITLE]\nrstrLangName=English\nrstrLangId=9\n\n[WORDS]\n".
  std::string text =
      "[TITLE]\nrstrLangName=" + std::string(name) + "\nrstrLangId=" + std::to_string(id) + "\n\n[WORDS]\n";
  for (const auto& word : words) {
    if (word.defaultText.find_first_of("\r\n") != std::string_view::npos) continue;
    text += std::string(word.key) + "=\"" + std::string(word.defaultText) + "\"\n";
  }
  return text;
}

void WriteLanguageFile(const std::filesystem::path& file, std::string_view name, int id,
                       const std::vector<comunits::VocabularyWord>& words) {
  files::AtomicFile out(file, 0644);
  out.Write(text::Utf8ToCp1251(LanguageFileText(name, id, words)));
  // Commit follows the single Write, so the file is replaced only once the whole text has been
  // given to it.
  out.Commit();
}

}  // namespace jvr::admincommon
