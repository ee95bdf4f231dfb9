/*
 * Builds the input widgets of the client forms: a description memo that cuts its own text back to
 * the database limit whenever it changes, a login line edit guarded by a character validator, and
 * a palette change for disabled widgets. The memo measures its text with StoredDescriptionLength,
 * so the limit counts the text as it will be stored, not as it is shown.
 */
#include "admin/web/clients/ClientForms.h"

#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include "admin/web/clients/ClientRules.h"

namespace jvr::webadmin {

QPlainTextEdit* MakeDescriptionMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setTabChangesFocus(true);
  memo->setFixedHeight(72);
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
    QString text = memo->toPlainText();
    // Text within the limit is left untouched, so ordinary typing never rewrites the memo or moves
    // its cursor.
    if (StoredDescriptionLength(text.toStdString()) <= kDescriptionMax) return;
    // Every character takes at least one stored character: cut to that many, then one by one.
    text.truncate(kDescriptionMax);
    while (!text.isEmpty() && StoredDescriptionLength(text.toStdString()) > kDescriptionMax) text.chop(1);
    // A cut can end between the two halves of a surrogate pair; the lone high half is dropped as
    // well.
    if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
    // textChanged is blocked while the shortened text is set, so this handler is not re-entered by
    // its own change.
    const QSignalBlocker quiet(memo);
    memo->setPlainText(text);
    // The cursor goes after the kept text so typing continues at its end.
    memo->moveCursor(QTextCursor::End);
  });
  return memo;
}

// One character that LoginCharAllowed refuses makes the whole input Invalid, so the keystroke or
// paste is rejected; an empty input is Acceptable and the cursor position is not used.
QValidator::State LoginTextValidator::validate(QString& input, int&) const {
  for (const QChar c : input) {
    if (!LoginCharAllowed(c.unicode())) return Invalid;
  }
  return Acceptable;
}

QLineEdit* MakeLoginEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(250);
  edit->setValidator(new LoginTextValidator(edit));
  return edit;
}

void PaintDisabledAsButtonFace(QWidget* widget) {
  QPalette palette = widget->palette();
  // While disabled, the base colour is the active button colour.
  palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Active, QPalette::Button));
  palette.setColor(QPalette::Active, QPalette::Base, palette.color(QPalette::Active, QPalette::Base));
  palette.setColor(QPalette::Inactive, QPalette::Base, palette.color(QPalette::Inactive, QPalette::Base));
  widget->setPalette(palette);
}

}  // namespace jvr::webadmin
