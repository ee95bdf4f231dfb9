#pragma once

#include <functional>

#include "ComUnits/forms/MainBaseForm.h"
#include "admin/web/points/PointsWindows.h"

class QCheckBox;
class QLabel;
class QToolBar;

namespace jvr::comunits {
class DBGrid;
}  // namespace jvr::comunits

namespace jvr::webadmin {

// "Группы транзакций": the named groups of transaction types (in the language of the program's
// texts when the group has a translation into it), the types of the current group, the count of
// types in no group, and whether the portal uses the groups. Every change is committed by itself;
// a refusal is shown and the lists read again.
class TfmTransactionGroups : public comunits::TMainBaseForm {
  Q_OBJECT
 public:
  TfmTransactionGroups(QWidget* owner, const QString& schema, db::Session* session, int languageId,
                       PhraseTranslator translator);

  void GridKeyDown(comunits::IDBGrid& grid, int& key, Qt::KeyboardModifiers shift) override;
  void FormShow() override;
  void SetTexts() override;

  // Reads the groups again and goes to group `groupId` (the first when it is gone).
  void RefreshGroups(int groupId);
  // Reads the types of the current group and the count of types in no group.
  void RefreshTypes();

  void AddGroup();
  void ChangeGroup();
  void DeleteGroup();
  void EditTranslations();
  void ChangeTypes();

  [[nodiscard]] int CurrentGroup() const;

  QCheckBox* cbUseTrnGroups;
  QToolBar* tbGroups;
  QToolBar* tbTypes;
  QAction* acAddGroup;
  QAction* acChangeGroup;
  QAction* acDeleteGroup;
  QAction* acEditTranslation;
  QAction* acChangeTypes;
  comunits::DBGrid* dbgGroups;
  comunits::DBGrid* dbgTypes;
  data::DataSet* qryTypes;
  QLabel* lbTrnNotLinked;

 private:
  int languageId_;
  PhraseTranslator translator_;

  void UpdateActions();
  // The titles and widths of both lists' columns.
  void ApplyColumns();
  // Runs `change`, then reads the lists again on group `groupId`, also when it was refused.
  void ChangeGroups(int groupId, const std::function<int()>& change);
};

}  // namespace jvr::webadmin
