#pragma once

#include <QString>
#include <string>

class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace jvr::admincommon {

// The parts the pages of both programs' exchange-settings dialogs are made of, so that both look
// alike.

// A whole-number field without arrows.
QSpinBox* MakeSpin(int min, int max, QWidget* parent, const char* name);
QLineEdit* MakeEdit(QWidget* parent, const char* name);
// A form of label and field rows, its labels right-aligned (the dialog puts the labels of a page
// to one right edge).
QFormLayout* MakeForm(QWidget* parent);
// A group caption: the text framed by two blanks on each side.
QString FramedCaption(const std::string& text);
// A group box under its framed caption.
QGroupBox* MakeGroup(const std::string& caption, QWidget* parent);
// How far a dependent row stands in: under the text of the check box above it, whose choice it
// depends on.
inline constexpr int kDependentIndent = 20;
// A row set in by kDependentIndent.
QHBoxLayout* IndentedRow();

}  // namespace jvr::admincommon
