#include "ComUnits/widgets/StoredLength.h"

#include <QLineEdit>

#include "platform/text/UnicodeEscapes.h"

namespace jvr::comunits {

namespace {

std::size_t Stored(const QString& text) { return text::EscapedLength(text.toStdString()); }

}  // namespace

StoredLengthValidator::StoredLengthValidator(int columnLength, QObject* parent)
    : QValidator(parent), columnLength_(columnLength) {}

QValidator::State StoredLengthValidator::validate(QString& input, int& pos) const {
  const auto column = static_cast<std::size_t>(columnLength_);
  // What was just put in lies before the cursor: cut there, a surrogate pair as one character.
  while (pos > 0 && Stored(input) > column) {
    const int width = pos > 1 && input[pos - 1].isLowSurrogate() && input[pos - 2].isHighSurrogate() ? 2 : 1;
    input.remove(pos - width, width);
    pos -= width;
  }
  return Stored(input) <= column ? Acceptable : Invalid;
}

void LimitStoredLength(QLineEdit& edit, int columnLength) {
  edit.setMaxLength(columnLength);
  edit.setValidator(new StoredLengthValidator(columnLength, &edit));
}

}  // namespace jvr::comunits
