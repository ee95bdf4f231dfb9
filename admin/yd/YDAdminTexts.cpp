/*
 * Defines one std::string per word of YDAdminWords.inc and builds the program's vocabulary by
 * including that list twice under different macro meanings. The first pass creates each variable
 * with its built-in text. The second pass, inside YDAdminVocabulary, pushes the words in list
 * order, splicing in dialog words and the shared words where the list names them.
 */
#include "admin/yd/YDAdminTexts.h"

#include "ComUnits/dialogs/DialogTexts.h"
#include "admin/common/SharedTexts.h"
#include "admin/common/Vocabulary.h"

namespace jvr::ydadmin {

#define JVR_YD_WORD(key, text) std::string key = text;
#define JVR_YD_DIALOG_WORD(key)
#define JVR_YD_SHARED_WORDS()
#include "admin/yd/YDAdminWords.inc"
#undef JVR_YD_WORD
#undef JVR_YD_DIALOG_WORD
#undef JVR_YD_SHARED_WORDS

std::vector<comunits::VocabularyWord> YDAdminVocabulary() {
  const auto dialog = comunits::DialogVocabulary(comunits::VocabularyKeys::YD);
  std::vector<comunits::VocabularyWord> words;
#define JVR_YD_WORD(key, text) words.push_back({#key, text, &key});
#define JVR_YD_DIALOG_WORD(key) words.push_back(admincommon::DialogWord(dialog, #key));
#define JVR_YD_SHARED_WORDS() \
  for (const auto& shared : admincommon::SharedVocabulary()) words.push_back(shared);
#include "admin/yd/YDAdminWords.inc"
#undef JVR_YD_WORD
#undef JVR_YD_DIALOG_WORD
#undef JVR_YD_SHARED_WORDS
  return words;
}

void InstallYDAdminVocabulary(comunits::TTranslator& translator) {
  // The translator gets the vocabulary before ResetTexts runs, so the reset works on this
  // program's full word list.
  translator.SetVocabulary(YDAdminVocabulary(), {}, comunits::MissingTexts::KeepPrevious);
  translator.ResetTexts();
}

}  // namespace jvr::ydadmin
