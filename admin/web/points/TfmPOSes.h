#pragma once

#include <QString>

class QLabel;

#include "ComUnits/forms/ListJvr.h"
#include "admin/web/points/PointsCalls.h"

namespace jvr::data {
class DataSet;
}

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// "Точки обслуживания": the service points of the main window's emitent (the data module's point
// list), each with its visibility on the portal and whether the YD side's data overwrites its name
// and address. A click (or Space) on either mark writes the point at once; the select-all buttons
// write every point in one unit of work. A refusal is shown and the list read again, so it always
// shows what the database holds.
class TfmPOSes : public comunits::TfmListJVR {
  Q_OBJECT
 public:
  TfmPOSes(QWidget* owner, const QString& schema, db::Session* session, data::DataSet* points, PointsRights rights);

  void FormCreate() override;
  void SetTexts() override;

  // Turns the flag of the current point over and writes the point.
  void ToggleCurrent(PosFlag flag);
  // Select all (1), clear all (0) or invert (-1) of `flag` over every point, in one unit of work,
  // then back on the point that was current.
  void SetAllFlags(PosFlag flag, int target);
  // The point dialog for the current point; on OK the list is read again on that point.
  void EditCurrent();

  [[nodiscard]] PosRow CurrentPoint() const;

  comunits::DBGrid* dbgPOSes;
  comunits::DBNavigator* dbnPOSes;
  QAction* acUpdPOS;
  QAction* acCheckAll;
  QAction* acUnCheckAll;
  QAction* acInvertCheck;
  QAction* acSelectAllUpdate;
  QAction* acUnSelectAllUpdate;
  QAction* acInvertSelectUpdate;
  // The column each trio of marking buttons marks, named before it.
  QLabel* lbVisibleMarks;
  QLabel* lbUpdateMarks;

 protected:
  void UpdateActions() override;

 private:
  db::Session& session_;
  QString schema_;
  data::DataSet* points_;
  PointsRights rights_;
  QAction* visibleMarks_;  // the labels' places on the bar
  QAction* updateMarks_;

  [[nodiscard]] PosRow RowPoint(int row) const;
};

}  // namespace jvr::webadmin
