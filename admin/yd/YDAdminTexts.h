#pragma once

#include <string>
#include <vector>

#include "ComUnits/Languages.h"

// The texts of JVRYDAdmin, one variable per key of its language files (YDAdminWords.inc). The
// message dialog's texts among them are read into ComUnits' DialogTexts().
namespace jvr::ydadmin {

#define JVR_YD_WORD(key, text) extern std::string key;
#define JVR_YD_DIALOG_WORD(key)
#define JVR_YD_SHARED_WORDS()
#include "admin/yd/YDAdminWords.inc"
#undef JVR_YD_WORD
#undef JVR_YD_DIALOG_WORD
#undef JVR_YD_SHARED_WORDS

// Every key of the program's vocabulary in reading order, each with its default and variable.
[[nodiscard]] std::vector<comunits::VocabularyWord> YDAdminVocabulary();

// Gives the program's translator this vocabulary (once, at start), every text at its built-in one.
// Choosing a language keeps, for every key its file lacks, the text of the language chosen before.
void InstallYDAdminVocabulary(comunits::TTranslator& translator);

}  // namespace jvr::ydadmin
