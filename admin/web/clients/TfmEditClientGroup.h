#pragma once

#include <array>

#include "ComUnits/forms/MainJvr.h"
#include "admin/web/clients/ClientsCalls.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace jvr::webadmin {

// "Изменить свойства выделенных клиентов": the properties to set on every checked client. The state
// and the description are changed while their boxes are checked; every other box starts greyed, and
// a greyed box leaves its property as it is.
class TfmEditClientGroup : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  explicit TfmEditClientGroup(QWidget* owner);

  void SetTexts();
  // What the boxes say.
  [[nodiscard]] GroupChange Change() const;

  QCheckBox* chkState;
  QComboBox* cbState;
  QCheckBox* chkDescription;
  QPlainTextEdit* memDescr;
  QCheckBox* chkDRRequest;
  QCheckBox* chkDDRequest;
  QCheckBox* chkChOnlParamsRequest;
  QCheckBox* chkOILRequest;
  QCheckBox* chkAllowChangeHolder;
  QCheckBox* chkAllowLostCard;
  QCheckBox* chkUpdateEmail;
  QCheckBox* chkTestClient;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 public slots:
  // Closes with OK when a property is chosen; else warns "Не выбрано ни одного свойства" and stays.
  void accept() override;

 private:
  std::array<QCheckBox*, kClientRightCount> rightBoxes_{};
};

}  // namespace jvr::webadmin
