#pragma once

#include <deque>
#include <functional>
#include <string>

#include <QDialog>
#include <QPushButton>

#include "ComUnits/dialogs/ModalRun.h"

namespace jvr::test {

// Answers the modal dialogs of a test in order: each step sees the dialog (offscreen, laid out)
// and returns its result. A dialog with no step left is cancelled and counted.
class ModalScript {
 public:
  using Step = std::function<int(QDialog&)>;
  std::deque<Step> steps;
  std::vector<std::string> seen;  // object names of the dialogs answered, in order
  int unexpected = 0;

  ModalScript() {
    comunits::SetModalAnswerer([this](QDialog& dialog) {
      seen.push_back(dialog.objectName().toStdString());
      if (steps.empty()) {
        ++unexpected;
        return 0;
      }
      Step step = std::move(steps.front());
      steps.pop_front();
      return step(dialog);
    });
  }
  ~ModalScript() { comunits::SetModalAnswerer({}); }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // Clicks the named button of the dialog and answers the result the click gave.
  static Step Click(const char* button) {
    return [button](QDialog& dialog) {
      auto* b = dialog.findChild<QPushButton*>(button);
      if (!b) return -1;
      b->click();
      return dialog.result();
    };
  }
};

}  // namespace jvr::test
