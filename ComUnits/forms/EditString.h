#pragma once

#include <string>

#include "ComUnits/forms/DesignForm.h"

class QAction;
class QLineEdit;

namespace jvr::comunits {

// A one-line text dialog; OK only while the trimmed text is not empty.
class TfmEditString : public TDesignForm {
  Q_OBJECT
 public:
  explicit TfmEditString(QWidget* parent = nullptr);

  void acOkExecute();
  void ActionList1Update();

  QWidget* pnlEditString;
  QLineEdit* edName;
  QAction* acOk;
};

// Shows the dialog with Text ("\u" escapes decoded) and at most MaxLength characters; on OK
// Text becomes the entered text with "\u" escapes. Answers the modal result (1 OK, 2 Cancel).
int EditStringDialog(const std::string& Caption, int MaxLength, std::string& Text, QWidget* parent = nullptr);

}  // namespace jvr::comunits
