#pragma once

#include "ComUnits/forms/DlgBaseForm.h"
#include "admin/yd/requests/DRParams.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QSpinBox;

namespace jvr::ydadmin {

// The dialog "Настройки" of the request parameters: period and price of accepted recharges and
// debits, the period of accepted limit changes, automatic acceptance of each, and whether the
// period dialog is shown when requests are accepted. "Применить" stores all six together.
class TfmDRSettings : public comunits::TDlgBaseForm {
  Q_OBJECT
 public:
  TfmDRSettings(QWidget* owner, const QString& schema, db::Session* session);

  void FormShow() override;
  void SetTexts() override;

  // The controls from the parameters (days cut to whole numbers, a check on when the value is 1)
  // and back.
  void SetParams(const DRParams& params);
  [[nodiscard]] DRParams Params() const;

  QGroupBox* gbRequestDR;
  QSpinBox* seDRValidity;
  QDoubleSpinBox* edPrice;
  QCheckBox* cbDRAutoConfirm;
  QCheckBox* cbShowSettings;
  QGroupBox* gbRequestOIL;
  QSpinBox* seOILValidity;
  QCheckBox* cbOILAutoConfirm;

 public slots:
  // Stores the parameters; the dialog stays open when that fails.
  void accept() override;

 private:
  void UpdateShowSettings();
};

}  // namespace jvr::ydadmin
