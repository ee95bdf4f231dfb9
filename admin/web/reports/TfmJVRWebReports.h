#pragma once

#include <QString>
#include <QStringList>

#include "ComUnits/forms/MainJvr.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace jvr::comunits {
class RadioGroupBox;
class TScrollDateTime;
}  // namespace jvr::comunits

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// "Отчеты JVR": the reports as a check list with their parameters (the period for the first two,
// the client state and the grouping for the logins); "view" builds every checked report in list
// order and lists those that found no rows.
class TfmJVRWebReports : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  TfmJVRWebReports(QWidget* owner, const QString& schema, db::Session* session);

  void FormCreate() override;
  // The vocabulary's texts on every caption, item and hint.
  void ApplyTexts();
  // Shows the page of the list's current item.
  void SelectReport(int index);
  // Check all (1), uncheck all (0) or invert (-1).
  void SetChecks(int target);
  // Builds the checked reports; a report without rows is listed afterwards.
  void ShowReport();
  // Builds report `index` (0 client visits, 1 clients per emitent, 2 logins); whether it had rows.
  bool RunReport(int index);

  QListWidget* RepItemBox;
  QGroupBox* gbPeriod;
  comunits::TScrollDateTime* ScrollDateTime;
  QStackedWidget* pcWEBReports;
  QGroupBox* gbPages[3];
  QLabel* lblNoParams[2];
  comunits::RadioGroupBox* rgStateFilter;
  QCheckBox* chkIsGrouping;
  QAction* actCheckAll;
  QAction* actUncheckAll;
  QAction* actRevertAll;
  QAction* actShowReport;
  QAction* actClose;
  QPushButton* btnShowReport;
  QPushButton* btnClose;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  db::Session* session_;
  QString schema_;
};

}  // namespace jvr::webadmin
