/*
 * Defines the text variables and builds the vocabulary from one word list, WebAdminWords.inc,
 * which is included twice under different macro meanings. The first time, each word becomes a
 * string variable holding its built-in text. The second time, each word becomes a vocabulary entry
 * that names its key and points at that variable. Dialog words and shared words make no variable
 * here and only join the vocabulary.
 */
#include "admin/web/WebAdminTexts.h"

#include "ComUnits/dialogs/DialogTexts.h"
#include "admin/common/SharedTexts.h"
#include "admin/common/Vocabulary.h"

namespace jvr::webadmin {

#define JVR_WEB_WORD(key, text) std::string key = text;
#define JVR_WEB_WORD_AS(variable, key, text) std::string variable = text;
#define JVR_WEB_DIALOG_WORD(key)
#define JVR_WEB_SHARED_WORDS()
#include "admin/web/WebAdminWords.inc"
#undef JVR_WEB_WORD
#undef JVR_WEB_WORD_AS
#undef JVR_WEB_DIALOG_WORD
#undef JVR_WEB_SHARED_WORDS

std::string ExitCaption;

std::vector<comunits::VocabularyWord> WebAdminVocabulary() {
  const auto dialog = comunits::DialogVocabulary(comunits::VocabularyKeys::Web);
  std::vector<comunits::VocabularyWord> words;
// #key turns the key into the entry's name, so the variable and its language-file key share one
// name; JVR_WEB_WORD_AS lets the two differ.
#define JVR_WEB_WORD(key, text) words.push_back({#key, text, &key});
#define JVR_WEB_WORD_AS(variable, key, text) words.push_back({#key, text, &variable});
#define JVR_WEB_DIALOG_WORD(key) words.push_back(admincommon::DialogWord(dialog, #key));
#define JVR_WEB_SHARED_WORDS() \
  for (const auto& shared : admincommon::SharedVocabulary()) words.push_back(shared);
#include "admin/web/WebAdminWords.inc"
#undef JVR_WEB_WORD
#undef JVR_WEB_WORD_AS
#undef JVR_WEB_DIALOG_WORD
#undef JVR_WEB_SHARED_WORDS
  return words;
}

void InstallWebAdminVocabulary(comunits::TTranslator& translator) {
  translator.SetVocabulary(WebAdminVocabulary(), {}, comunits::MissingTexts::Defaults);
  translator.ResetTexts();
}

}  // namespace jvr::webadmin
