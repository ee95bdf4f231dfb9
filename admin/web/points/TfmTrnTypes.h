#pragma once

#include <QString>

#include "ComUnits/forms/MainJvr.h"
#include "admin/web/points/PointsCalls.h"

class QPushButton;

namespace jvr::comunits {
class DBGrid;
class DBNavigator;
}  // namespace jvr::comunits

namespace jvr::data {
class DataSet;
}

namespace jvr::db {
class Session;
}

namespace jvr::webadmin {

// "Типы транзакций": every transaction type with the main window's emitent's visibility of it (a
// click or Space on the mark writes it at once) and its sign, turned over by "Изменить признак".
// After every change, refused or not, the list is read again on the same type.
class TfmTrnTypes : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  TfmTrnTypes(QWidget* owner, const QString& schema, db::Session* session, data::DataSet* types, PointsRights rights);

  void FormCreate() override;
  void SetTexts();
  // Reads the list again and puts it on the grid.
  void OpenList();

  // Turns the emitent's visibility of the current type over.
  void ToggleVisible();
  // Turns the sign of the current type over.
  void ChangeMark();

  comunits::DBGrid* dbgTrnTypes;
  comunits::DBNavigator* dbnTrnTypes;
  QAction* acChangeMark;
  QPushButton* btnExit;

 protected:
  void done(int result) override;

 private:
  db::Session& session_;
  data::DataSet* types_;
  PointsRights rights_;

  // Reads the list again on type `type`.
  // Runs `change` on the current type, then reads the list again, also when it was refused.
  void ChangeCurrent(const std::function<void(int type)>& change);
  void UpdateActions();
};

}  // namespace jvr::webadmin
