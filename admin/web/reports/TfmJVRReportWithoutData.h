#pragma once

#include <QStringList>

#include "ComUnits/forms/JvrBaseForm.h"

class QPlainTextEdit;
class QPushButton;

namespace jvr::webadmin {

// "Список несформированных отчетов": the reports that found no rows, one line each, read only.
class TfmJVRReportWithoutData : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfmJVRReportWithoutData(QWidget* owner, const QStringList& lines);

  QPlainTextEdit* memReports;
  QPushButton* btnOK;
};

}  // namespace jvr::webadmin
