#include "ComUnits/dialogs/Guard.h"

#include <cstdio>

#include "ComUnits/dialogs/MessageDlgLang.h"

namespace jvr::comunits {

void ShowGuardError(QWidget* parent, const std::string& text) noexcept {
  try {
    ShowErrorBox(parent, text);
  } catch (...) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

void ReportAtExit(const char* text) noexcept { std::fprintf(stderr, "%s\n", text); }

void GuardedSteps::Keep(const char* text) noexcept {
  if (failed_) return;
  failed_ = true;
  try {
    error_ = text;
  } catch (...) {
    // No room for the text: the box says what the guard says of an unknown error.
  }
}

bool GuardedSteps::Finish() noexcept {
  if (failed_ && !shown_) {
    shown_ = true;
    ShowGuardError(parent_, error_.empty() ? std::string("Unknown error") : error_);
  }
  return !failed_;
}

}  // namespace jvr::comunits
