#include "admin/yd/YDAdminTexts.h"

#include <algorithm>
#include <stdexcept>

#include "ComUnits/dialogs/DialogTexts.h"

namespace jvr::ydadmin {

#define JVR_YD_WORD(key, text) std::string key = text;
#define JVR_YD_DIALOG_WORD(key)
#include "admin/yd/YDAdminWords.inc"
#undef JVR_YD_WORD
#undef JVR_YD_DIALOG_WORD

namespace {

comunits::VocabularyWord DialogWord(const std::vector<comunits::VocabularyWord>& dialog, std::string_view key) {
  const auto found = std::find_if(dialog.begin(), dialog.end(), [&](const auto& w) { return w.key == key; });
  if (found == dialog.end()) throw std::logic_error("The message dialog has no text " + std::string(key));
  return *found;
}

}  // namespace

std::vector<comunits::VocabularyWord> YDAdminVocabulary() {
  const auto dialog = comunits::DialogVocabulary(comunits::VocabularyKeys::YD);
  std::vector<comunits::VocabularyWord> words;
#define JVR_YD_WORD(key, text) words.push_back({#key, text, &key});
#define JVR_YD_DIALOG_WORD(key) words.push_back(DialogWord(dialog, #key));
#include "admin/yd/YDAdminWords.inc"
#undef JVR_YD_WORD
#undef JVR_YD_DIALOG_WORD
  return words;
}

void InstallYDAdminVocabulary(comunits::TTranslator& translator) {
  translator.SetVocabulary(YDAdminVocabulary(), {}, comunits::MissingTexts::KeepPrevious);
  translator.ResetTexts();
}

}  // namespace jvr::ydadmin
