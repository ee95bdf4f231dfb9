/*
 * Expands SharedWords.inc twice, each time with a different JVR_SHARED_WORD. The first defines one
 * string variable per key, holding its default text. The second lists each key with that default
 * and the variable's address. The message getters bundle those same variables.
 */
#include "admin/common/SharedTexts.h"

namespace jvr::admincommon {

#define JVR_SHARED_WORD(key, text) std::string key = text;
#include "admin/common/SharedWords.inc"
#undef JVR_SHARED_WORD

std::vector<comunits::VocabularyWord> SharedVocabulary() {
  std::vector<comunits::VocabularyWord> words;
// #key turns the variable's name into the key's text. &key points at the variable defined above,
// so the list and the messages refer to the same strings.
#define JVR_SHARED_WORD(key, text) words.push_back({#key, text, &key});
#include "admin/common/SharedWords.inc"
#undef JVR_SHARED_WORD
  return words;
}

KeyTexts KeyMessages() {
  return {vrstrKeyNotGenerated, vrstrKeyNotExported, vrstrKeyFileNotWritten, vrstrKeyFileNotRead,
          vrstrNoPublicKeyInFile};
}

DefaultFolderTexts DefaultFolderMessages() { return {vrstrServiceNotInstalled, vrstrFolderNotCreated}; }

ConnectionFileTexts ConnectionFileMessages() {
  return {vrstrServiceNotInstalled, vrstrServiceHomeNotWritable, vrstrConnectionFileNotWritten, vrstrOldPasswordKept,
          vrstrWriteConnectionFileAgain};
}

}  // namespace jvr::admincommon
