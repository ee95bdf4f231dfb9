#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "ComUnits/dialogs/ModalRun.h"

namespace jvr::test {

// The stand-ins of a test for what a person would do: answering modal dialogs and looking at the
// files the program opens on the desktop. Every admin and framework test answers its dialogs
// through a ModalScript, so that none waits for a person.

// Answers the modal dialogs of a test in order: each step sees the dialog (offscreen, laid out)
// and returns its result. A dialog with no step left goes to `otherwise`; without one it is
// cancelled and counted in `unexpected`. Every dialog is recorded.
class ModalScript {
 public:
  using Step = std::function<int(QDialog&)>;
  // A dialog answered: its object name and, for a message box, its text.
  struct Shown {
    QString name;
    QString text;
  };

  std::deque<Step> steps;
  Step otherwise;
  std::vector<std::string> seen;  // object names of the dialogs answered, in order
  std::vector<Shown> shown;       // the same dialogs with their message texts
  int unexpected = 0;

  ModalScript() {
    before_ = comunits::SetModalAnswerer([this](QDialog& dialog) {
      seen.push_back(dialog.objectName().toStdString());
      shown.push_back({dialog.objectName(), MessageText(dialog)});
      if (!steps.empty()) {
        Step step = std::move(steps.front());
        steps.pop_front();
        return step(dialog);
      }
      if (otherwise) return otherwise(dialog);
      ++unexpected;
      return 0;
    });
  }
  // The answerer it replaced comes back when it goes.
  ~ModalScript() { comunits::SetModalAnswerer(std::move(before_)); }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // What a person read, in order: a message box's text, any other dialog's object name.
  [[nodiscard]] std::vector<std::string> Read() const {
    std::vector<std::string> read;
    for (const Shown& s : shown) read.push_back((s.name == "MessageDlgLang" ? s.text : s.name).toStdString());
    return read;
  }
  void Forget() {
    seen.clear();
    shown.clear();
  }

  // The text of a message box as a person reads it (without the invisible word joiners that keep
  // hyphenated words whole); empty for any other dialog.
  [[nodiscard]] static QString MessageText(const QDialog& dialog) {
    const auto* text = dialog.findChild<QLabel*>("Message");
    return text ? QString(text->text()).remove(QChar(0x2060)) : QString();
  }
  // Answers `result` whatever the dialog.
  static Step Answer(int result) {
    return [result](QDialog&) { return result; };
  }
  // Clicks the named button of the dialog and answers the result the click gave.
  static Step Click(const char* button) {
    return [button](QDialog& dialog) {
      auto* b = dialog.findChild<QPushButton*>(button);
      if (!b) return -1;
      b->click();
      return dialog.result();
    };
  }

 private:
  comunits::ModalAnswerer before_;
};

// Records the files and folders the program would open on the desktop, and opens none. The
// opener it replaced comes back when it goes.
class DesktopOpened {
 public:
  std::vector<QString> paths;
  bool opens = true;  // what the desktop answers

  DesktopOpened()
      : before_(comunits::SetDesktopOpener([this](const QString& path) {
          paths.push_back(path);
          return opens;
        })) {}
  ~DesktopOpened() { comunits::SetDesktopOpener(std::move(before_)); }
  DesktopOpened(const DesktopOpened&) = delete;
  DesktopOpened& operator=(const DesktopOpened&) = delete;

 private:
  comunits::DesktopOpener before_;
};

}  // namespace jvr::test
