#pragma once

#include <QDateTime>
#include <QDialog>

class QPushButton;

namespace jvr::comunits {
class TScrollDateTime;
}  // namespace jvr::comunits

namespace jvr::ydadmin {

// The period of a reload of transactions: proposes the previous calendar month; OK with an end
// before the begin says "Неверный период" and stays open.
class TfrmReloadTRNDialog : public QDialog {
  Q_OBJECT
 public:
  TfrmReloadTRNDialog(QWidget* owner, const QDate& today);

  [[nodiscard]] QDateTime Begin() const;
  [[nodiscard]] QDateTime End() const;
  void SetPeriod(const QDateTime& begin, const QDateTime& end);

  void accept() override;

  comunits::TScrollDateTime* sdtPeriod;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

}  // namespace jvr::ydadmin
