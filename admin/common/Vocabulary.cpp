/*
 * Looks up one word of the message dialog's vocabulary by key with a linear search and returns a
 * copy of it. When keys repeat, the first match wins.
 */
#include "admin/common/Vocabulary.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace jvr::admincommon {

comunits::VocabularyWord DialogWord(const std::vector<comunits::VocabularyWord>& dialog, std::string_view key) {
  const auto found = std::find_if(dialog.begin(), dialog.end(), [&](const auto& w) { return w.key == key; });
  if (found == dialog.end()) throw std::logic_error("The message dialog has no text " + std::string(key));
  return *found;
}

}  // namespace jvr::admincommon
