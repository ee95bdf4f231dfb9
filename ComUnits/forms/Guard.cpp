/*
 * Shows an error text in a message box; if that throws, the text is written to standard error, so
 * no exception escapes this noexcept function.
 */
#include "ComUnits/forms/Guard.h"

#include <cstdio>

#include "ComUnits/forms/MessageDlgLang.h"

namespace jvr::comunits {

void ShowGuardError(QWidget* parent, const std::string& text) noexcept {
  try {
    (void)MessageDlgLang(text, mtError, kMbOK, 0, parent);
  } catch (...) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace jvr::comunits
