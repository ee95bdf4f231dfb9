#pragma once

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/web/emitents/ChangeParamsRow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jvr::webadmin {

class VatEdit;

// "Редактирование настроек выставления счетов" of one emitent: whether the billing is used, the
// invoice prefix, the service name and the VAT. OK refuses a prefix holding a character a file
// name refuses and stays open.
class TfrmEditBillingSettings : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfrmEditBillingSettings(QWidget* owner, const EmitentRow& row);
  ~TfrmEditBillingSettings() override;

  void ApplyTexts();
  // The three edits white and enabled while the billing is used, else disabled on the button face.
  void ApplyUseRules();
  // None when nothing differs from the row; else the settings to store.
  [[nodiscard]] std::optional<BillingParams> Changed() const;
  void accept() override;

  QLabel* stEmitent;
  QCheckBox* chkUseBilling;
  QLabel* lbPrefix;
  QLineEdit* edPrefix;
  QLabel* lbServiceName;
  QLineEdit* edServiceName;
  QLabel* lbVAT;
  VatEdit* edVAT;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  EmitentRow row_;
  std::string shownVat_;
};

}  // namespace jvr::webadmin
