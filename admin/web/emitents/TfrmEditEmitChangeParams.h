#pragma once

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/web/emitents/ChangeParamsRow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jvr::comunits {
class RadioGroupBox;
}

namespace jvr::webadmin {

// "Изменение настроек обмена" of one emitent: the exchange by a shared folder (chosen, never
// typed) or by e-mail (an address needed). The HTTP channel is not shown: its values go back as
// they were read. OK closes only when the address is there for the mail.
class TfrmEditEmitChangeParams : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfrmEditEmitChangeParams(QWidget* owner, const EmitentRow& row);
  ~TfrmEditEmitChangeParams() override;

  void ApplyTexts();
  // Folder buttons for the shared folder; the address editable (white) for the mail.
  void ApplyTypeRules();
  void BrowseFolder();
  // What the dialog holds now: the row's values with the type, folder and address entered.
  [[nodiscard]] EmitentChangeParams Entered() const;
  void accept() override;

  QLabel* stEmitent;
  comunits::RadioGroupBox* rgrTypeChange;
  QLabel* lbSharingFolder;
  QLineEdit* edSharingFolder;
  QPushButton* btnFolder;
  QPushButton* btnClear;
  QLabel* lbMail;
  QLineEdit* edMail;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  EmitentRow row_;
};

}  // namespace jvr::webadmin
