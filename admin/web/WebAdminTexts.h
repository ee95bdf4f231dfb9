#pragma once

#include <string>
#include <vector>

#include "ComUnits/Languages.h"

// The texts of JVRAdmin, one variable per key of its language files (WebAdminWords.inc); two keys
// fill a second variable each. The message dialog's texts among them are read into ComUnits'
// DialogTexts().
namespace jvr::webadmin {

#define JVR_WEB_WORD(key, text) extern std::string key;
#define JVR_WEB_WORD_AS(variable, key, text) extern std::string variable;
#define JVR_WEB_DIALOG_WORD(key)
#define JVR_WEB_SHARED_WORDS()
#include "admin/web/WebAdminWords.inc"
#undef JVR_WEB_WORD
#undef JVR_WEB_WORD_AS
#undef JVR_WEB_DIALOG_WORD
#undef JVR_WEB_SHARED_WORDS

// The caption of the exit action and of the close buttons of several windows. Not read from a
// language file: the main window sets it to rstrExitShort whenever it applies its texts, and it is
// empty until then.
extern std::string ExitCaption;

// Every key of the program's vocabulary in reading order, each with its default and variable.
[[nodiscard]] std::vector<comunits::VocabularyWord> WebAdminVocabulary();

// Gives the program's translator this vocabulary (once, at start), every text at its built-in one.
// Choosing a language first puts every text back to its built-in one, then reads the chosen file.
void InstallWebAdminVocabulary(comunits::TTranslator& translator);

}  // namespace jvr::webadmin
