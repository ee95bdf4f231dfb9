#pragma once

#include <string>

#include <QDate>

#include "ComUnits/forms/DlgBaseForm.h"
#include "admin/yd/requests/DRParams.h"

class QDateEdit;
class QDoubleSpinBox;
class QLabel;

namespace jvr::ydadmin {

// The dialog "Параметры ОИ" asked when recharges and debits are accepted: the begin and end of
// their validity and their price, proposed from the request parameters.
class TfmSelectDRSettings : public comunits::TDlgBaseForm {
  Q_OBJECT
 public:
  TfmSelectDRSettings(QWidget* owner, const QString& schema, db::Session* session);

  void FormShow() override;
  void SetTexts() override;

  void SetTerms(const ProposedTerms& terms);
  [[nodiscard]] ProposedTerms Terms() const;

  // Why the period cannot be taken ("" when it can): the end before the begin, or before today.
  [[nodiscard]] static std::string PeriodError(const QDate& begin, const QDate& end, const QDate& today);

  QLabel* lbStart;
  QDateEdit* dtpStart;
  QLabel* lbEnd;
  QDateEdit* dtpEnd;
  QLabel* lbPrice;
  QDoubleSpinBox* edPrice;

 public slots:
  // Refused with an error message, the dialog staying open, while the period cannot be taken.
  void accept() override;
};

}  // namespace jvr::ydadmin
