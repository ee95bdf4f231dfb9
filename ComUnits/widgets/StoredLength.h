#pragma once

#include <QValidator>

class QLineEdit;

namespace jvr::comunits {

// What a database column of `columnLength` characters holds of a typed text: the databases keep
// each character outside Windows-1251 as a "\u" escape of six characters (two of them beyond the
// basic plane). Typing or pasting past that is cut off where it was put in.
class StoredLengthValidator : public QValidator {
  Q_OBJECT
 public:
  StoredLengthValidator(int columnLength, QObject* parent);
  State validate(QString& input, int& pos) const override;

 private:
  int columnLength_;
};

// The edit takes no more than its column holds once escaped (at most `columnLength` characters).
void LimitStoredLength(QLineEdit& edit, int columnLength);

}  // namespace jvr::comunits
