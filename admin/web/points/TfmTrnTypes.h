#pragma once

#include <QString>

#include "ComUnits/forms/ListJvr.h"
#include "admin/web/points/PointsCalls.h"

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
class TfmTrnTypes : public comunits::TfmListJVR {
  Q_OBJECT
 public:
  TfmTrnTypes(QWidget* owner, const QString& schema, db::Session* session, data::DataSet* types, PointsRights rights);

  void FormCreate() override;
  void SetTexts() override;

  // Turns the emitent's visibility of the current type over.
  void ToggleVisible();
  // Turns the sign of the current type over.
  void ChangeMark();

  comunits::DBGrid* dbgTrnTypes;
  comunits::DBNavigator* dbnTrnTypes;
  QAction* acChangeMark;

 protected:
  void UpdateActions() override;

 private:
  db::Session& session_;
  data::DataSet* types_;
  PointsRights rights_;

  // Runs `change` on the current type, then reads the list again, also when it was refused.
  void ChangeCurrent(const std::function<void(int type)>& change);
};

}  // namespace jvr::webadmin
