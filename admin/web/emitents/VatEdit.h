#pragma once

#include <QLineEdit>

namespace jvr::webadmin {

// The VAT edit of the billing dialog: a point, a comma or a minus types the system's decimal
// separator, other characters than digits and Backspace are dropped, nothing is pasted (while
// Shift or Ctrl alone is held it is read-only), and a value that is no number or above 100
// becomes "0" when the edit is left.
class VatEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit VatEdit(QWidget* parent = nullptr);

  [[nodiscard]] static char DecimalSeparator();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace jvr::webadmin
