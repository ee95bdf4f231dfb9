#pragma once

#include "ComUnits/forms/DlgBaseForm.h"
#include "admin/web/points/PointsCalls.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace jvr::webadmin {

// "Изменение точки обслуживания": the numbers of a point read-only, its name and address (at most
// 255 characters each, each stored as up to six) and its two marks. Apply writes the point and
// commits; a refusal is shown and the dialog stays open.
class TfmPOSUpd : public comunits::TDlgBaseForm {
  Q_OBJECT
 public:
  TfmPOSUpd(QWidget* owner, const QString& schema, db::Session* session);

  void SetTexts() override;
  // Shows `point`.
  void SetPoint(const PosRow& point);
  // The point as the dialog would write it.
  [[nodiscard]] PosRow Point() const;

  QLabel* lbEmitent;
  QLineEdit* edEmitent;
  QLabel* lbBranch;
  QLineEdit* edBranch;
  QLabel* lbPOSNumber;
  QLineEdit* edPOSNumber;
  QLabel* lbName;
  QLineEdit* edName;
  QLabel* lbAddress;
  QLineEdit* edAddress;
  QCheckBox* cbVisible;
  QCheckBox* cbUpdate;

 public slots:
  void accept() override;

 private:
  PosRow point_;
};

}  // namespace jvr::webadmin
