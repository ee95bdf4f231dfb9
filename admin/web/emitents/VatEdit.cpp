/*
 * A VAT line edit that passes each typed key through VatTypedChar with the locale's decimal
 * separator and refuses paste, cut, drops and the context menu. When it loses focus, it rewrites
 * its text with VatOnLeave. Pressing Shift or Ctrl alone sets it read-only until the key is
 * released or focus leaves, and insertion checks that state.
 */
#include "admin/web/emitents/VatEdit.h"

#include <QKeyEvent>
#include <QLocale>

#include "admin/web/emitents/BillingInput.h"

namespace jvr::webadmin {

VatEdit::VatEdit(QWidget* parent) : QLineEdit(parent) {
  setAcceptDrops(false);
  setMaxLength(20);
}

char VatEdit::DecimalSeparator() {
  const QString separator = QLocale::system().decimalPoint();
  // Falls back to '.' when the locale's decimal point is not a single ASCII character, because the
  // filter works on char.
  return separator.size() == 1 && separator[0].unicode() < 0x80 ? static_cast<char>(separator[0].unicode()) : '.';
}

void VatEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Shift || key == Qt::Key_Control) {
    setReadOnly(true);
    return;
  }
  if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) return;
  const bool moving = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End ||
                      key == Qt::Key_Delete || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
                      key == Qt::Key_Enter || key == Qt::Key_Escape;
  // Navigation keys, Delete, keys without text and Ctrl chords keep Qt's own handling; Paste and
  // Cut were already refused above.
  if (moving || event->text().isEmpty() || (event->modifiers() & Qt::ControlModifier)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QString text = event->text();
  const char16_t typed = text[0].unicode();
  // Non-ASCII characters are dropped without asking the filter; its answer '\b' means erase, and
  // any other value is inserted.
  const std::optional<char> accepted =
      typed < 0x80 ? VatTypedChar(static_cast<char>(typed), DecimalSeparator()) : std::nullopt;
  if (!accepted) return;
  if (*accepted == '\b') {
    backspace();
    return;
  }
  if (!isReadOnly()) insert(QString(QChar(*accepted)));
}

void VatEdit::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control) setReadOnly(false);
  QLineEdit::keyReleaseEvent(event);
}

void VatEdit::focusOutEvent(QFocusEvent* event) {
  setReadOnly(false);
  setText(QString::fromStdString(VatOnLeave(text().toStdString(), DecimalSeparator())));
  QLineEdit::focusOutEvent(event);
}

void VatEdit::contextMenuEvent(QContextMenuEvent* event) { event->ignore(); }

}  // namespace jvr::webadmin
