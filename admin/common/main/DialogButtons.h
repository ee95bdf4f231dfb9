#pragma once

#include <string>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace jvr::admincommon {

// The OK and Cancel row of a program's small dialogs: "btnOK" (the default; it runs the
// dialog's accept, overrides included) and "btnCancel" (reject), centred or at the right.
QHBoxLayout* OkCancelRow(QDialog& dialog, const std::string& ok, const std::string& cancel, QPushButton*& okButton,
                         QPushButton*& cancelButton, bool centred);

}  // namespace jvr::admincommon
