#pragma once

#include <QValidator>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace jvr::webadmin {

// A memo for a description or a comment: what it holds never takes more than 255 characters when
// stored (a line break takes two); typing or pasting past that is cut off.
[[nodiscard]] QPlainTextEdit* MakeDescriptionMemo(QWidget* parent, const char* name);

// The login field's rule: a blank or a character from code 128 on is refused as it is typed (and
// a pasted text that holds one).
class LoginTextValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

// A login field of at most 250 characters under the rule above.
[[nodiscard]] QLineEdit* MakeLoginEdit(QWidget* parent, const char* name);

// The widget is painted on the button face while it is disabled, on the window colour while enabled.
void PaintDisabledAsButtonFace(QWidget* widget);

}  // namespace jvr::webadmin
