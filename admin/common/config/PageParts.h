#pragma once

#include <QString>
#include <string>

class QFormLayout;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace jvr::admincommon {

// How the pages of a program's exchange-settings dialog look.
struct PageLook {
  // Labels of a form end at one right edge (JVRAdmin) or stand where the style puts them.
  bool labelsRight = false;
  // The caption of the TLS checks of the mail page.
  const char* tls = "TLS";
  // The least width of the start and stop buttons of the services page.
  int serviceButtonWidth = 90;
};

// A whole-number field without arrows.
QSpinBox* MakeSpin(int min, int max, QWidget* parent, const char* name);
QLineEdit* MakeEdit(QWidget* parent, const char* name);
// A form of label and field rows, its labels placed as the look says.
QFormLayout* MakeForm(QWidget* parent, const PageLook& look);
// A group caption: the text framed by two blanks on each side.
QString FramedCaption(const std::string& text);

}  // namespace jvr::admincommon
