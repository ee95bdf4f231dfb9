#pragma once

#include <string>
#include <vector>

#include "ComUnits/Languages.h"
#include "admin/common/config/FolderCheck.h"
#include "admin/common/config/ServiceConnection.h"
#include "admin/common/config/ServiceKeys.h"

// The words both administration programs share (SharedWords.inc), one variable per key, and the
// messages of the shared pieces made of them.
namespace jvr::admincommon {

#define JVR_SHARED_WORD(key, text) extern std::string key;
#include "admin/common/SharedWords.inc"
#undef JVR_SHARED_WORD

// The shared words in reading order, each with its default and variable, for a program's
// vocabulary to list among its own.
[[nodiscard]] std::vector<comunits::VocabularyWord> SharedVocabulary();

// The key operations' failures.
[[nodiscard]] KeyTexts KeyMessages();
// A default folder that cannot be given.
[[nodiscard]] DefaultFolderTexts DefaultFolderMessages();
// The failures of writing the services' connection files.
[[nodiscard]] ConnectionFileTexts ConnectionFileMessages();

}  // namespace jvr::admincommon
