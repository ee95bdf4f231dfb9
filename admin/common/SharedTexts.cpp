#include "admin/common/SharedTexts.h"

namespace jvr::admincommon {

#define JVR_SHARED_WORD(key, text) std::string key = text;
#include "admin/common/SharedWords.inc"
#undef JVR_SHARED_WORD

std::vector<comunits::VocabularyWord> SharedVocabulary() {
  std::vector<comunits::VocabularyWord> words;
#define JVR_SHARED_WORD(key, text) words.push_back({#key, text, &key});
#include "admin/common/SharedWords.inc"
#undef JVR_SHARED_WORD
  return words;
}

}  // namespace jvr::admincommon
