#include "ComUnits/dialogs/Guard.h"

#include <cstdio>

#include "ComUnits/dialogs/MessageDlgLang.h"

namespace jvr::comunits {

void ShowGuardError(QWidget* parent, const std::string& text) noexcept {
  try {
    (void)MessageDlgLang(text, mtError, kMbOK, 0, parent);
  } catch (...) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace jvr::comunits
