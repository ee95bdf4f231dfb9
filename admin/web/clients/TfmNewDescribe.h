#pragma once

#include <QDateTime>

#include "ComUnits/forms/MainJvr.h"

class QDateTimeEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace jvr::webadmin {

// The subscription dialog: the end date ("Дата блокировки") and a comment ("Примечание"). Its
// caption says whether a subscription is made or changed; Escape closes it.
class TfmNewDescribe : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  // A new subscription proposes the end one month after `now`.
  TfmNewDescribe(QWidget* owner, const QDateTime& now);

  void SetTexts();
  // The caption of a new subscription ("Новая подписка") or of a change ("Редактировать подписку").
  void SetEditing(bool editing);
  void SetValues(const QDateTime& end, const QString& comment);
  [[nodiscard]] QDateTime EndDate() const;
  [[nodiscard]] QString Comment() const;

  QDateTimeEdit* dtsLockDate;
  QPlainTextEdit* mComment;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  bool editing_ = false;
  QLabel* labels_[2]{};
};

}  // namespace jvr::webadmin
