#pragma once

#include <string>

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/web/limits/MaxLimitCalls.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace jvr::webadmin {

// The greatest day, week and month limit of one service: three number edits of the service's
// decimal places, step 1, from 0 to 2 000 000 for a sum of money and 20 000 000 for an amount (a
// greater value cannot be typed). The day edit has the focus.
class TfrmLimitEdit : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfrmLimitEdit(QWidget* owner, int decimals, const std::string& serviceName, bool isCurrency);

  void SetTexts();
  void SetLimits(const LimitTriple& limits);
  [[nodiscard]] LimitTriple Limits() const;

  QLabel* lbService;
  QLabel* lbDayLimit;
  QDoubleSpinBox* edDayLimit;
  QLabel* lbWeekLimit;
  QDoubleSpinBox* edWeekLimit;
  QLabel* lbMonthLimit;
  QDoubleSpinBox* edMonthLimit;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::string serviceName_;
};

}  // namespace jvr::webadmin
