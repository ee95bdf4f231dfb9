#pragma once

#include <QString>

class QLabel;

namespace jvr::comunits {

// The text of a message box as the box shows it: a hyphen inside a word ("SMTP-сервер") is bound
// to the letter after it, so a line never ends inside the word (one before a digit, "ORA-01017",
// already holds by the line-breaking rules). The binding is an invisible U+2060 WORD JOINER.
[[nodiscard]] QString KeepHyphenatedWords(const QString& text);

// Sets a message box's text on `label` and sizes the label as a native message box does: each
// line of the text stays one line while it fits the box's limit (half the screen, at most 500
// pixels); a longer text wraps at the limit and the label narrows to its widest line.
void FitMessageLabel(QLabel& label, const QString& text);

// The widest line of `text` in `label`'s font, wrapped at `width` pixels (0: no wrap), in whole
// pixels.
[[nodiscard]] int WidestLine(const QLabel& label, const QString& text, int width);

}  // namespace jvr::comunits
