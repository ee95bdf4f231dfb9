#pragma once

#include <string>
#include <vector>

#include "ComUnits/Languages.h"

// The words both administration programs share (SharedWords.inc), one variable per key; the
// messages of the shared pieces made of them are in config/SharedMessages.h.
namespace jvr::admincommon {

#define JVR_SHARED_WORD(key, text) extern std::string key;
#include "admin/common/SharedWords.inc"
#undef JVR_SHARED_WORD

// The shared words in reading order, each with its default and variable, for a program's
// vocabulary to list among its own.
[[nodiscard]] std::vector<comunits::VocabularyWord> SharedVocabulary();

}  // namespace jvr::admincommon
