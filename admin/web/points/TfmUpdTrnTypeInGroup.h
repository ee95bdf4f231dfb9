#pragma once

#include <vector>

#include "ComUnits/forms/DlgBaseForm.h"

class QToolBar;

namespace jvr::comunits {
class DBGrid;
}  // namespace jvr::comunits

namespace jvr::webadmin {

// "Типы транзакций" of one group: every type in the group or in no group, marked "+" when it is in
// the group. Apply replaces the group's types by the marked ones in one unit of work (a refusal
// keeps the types the group had, is shown, and the list is read again); Cancel stores nothing.
class TfmUpdTrnTypeInGroup : public comunits::TDlgBaseForm {
  Q_OBJECT
 public:
  TfmUpdTrnTypeInGroup(QWidget* owner, const QString& schema, db::Session* session, int languageId, int groupId);

  void FormShow() override;
  void SetTexts() override;
  void DynamicAssignGridIntClass(comunits::DBGrid* grid, comunits::GridIntClass& cls) override;

  // Reads the offered types again.
  void OpenList();
  // The numbers of the types marked "+".
  [[nodiscard]] std::vector<int> MarkedTypes() const;

  QToolBar* tbChecks;
  QAction* acCheckAll;
  QAction* acUnCheckAll;
  QAction* acInvertCheck;
  comunits::DBGrid* dbgTypes;

 public slots:
  void accept() override;

 private:
  int groupId_;

  void UpdateActions();
};

}  // namespace jvr::webadmin
