/*
 * Keeps an edit's look in step with its state: white while it takes input, otherwise the button
 * face colour, whether the edit is read-only or disabled.
 */
#include "admin/web/emitents/EditColours.h"

#include <QLineEdit>
#include <QPalette>

namespace jvr::webadmin {

namespace {

// All three palette groups get the same base, so the colour does not change when the window loses
// focus or the edit is disabled.
void Paint(QLineEdit& edit, bool white) {
  QPalette palette = edit.palette();
  const QColor base = white ? QColor(Qt::white) : edit.palette().color(QPalette::Button);
  palette.setColor(QPalette::Active, QPalette::Base, base);
  palette.setColor(QPalette::Inactive, QPalette::Base, base);
  palette.setColor(QPalette::Disabled, QPalette::Base, base);
  edit.setPalette(palette);
}

}  // namespace

void SetEditable(QLineEdit& edit, bool editable) {
  edit.setReadOnly(!editable);
  Paint(edit, editable);
}

void SetUsable(QLineEdit& edit, bool usable) {
  edit.setEnabled(usable);
  Paint(edit, usable);
}

}  // namespace jvr::webadmin
