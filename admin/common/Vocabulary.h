#pragma once

#include <string_view>
#include <vector>

#include "ComUnits/Languages.h"

namespace jvr::admincommon {

// The word of the message dialog's vocabulary (dialog) with this key, for a program's vocabulary
// that lists the dialog's texts among its own. A key the dialog lacks is a fault of the program's
// word list: std::logic_error "The message dialog has no text <key>".
[[nodiscard]] comunits::VocabularyWord DialogWord(const std::vector<comunits::VocabularyWord>& dialog,
                                                  std::string_view key);

}  // namespace jvr::admincommon
