#pragma once

#include <vector>

#include "ComUnits/forms/JvrBaseForm.h"
#include "admin/web/emitents/DownloadOrder.h"

class QAction;
class QPushButton;
class QTableWidget;
class QToolBar;

namespace jvr::webadmin {

// "Эмитенты": the emitents offered, each with a check mark (unchecked at first), turned over by a
// click on the mark or Space; select all, none and invert. OK answers the checked ones.
class TfrmEmitentSelection : public comunits::TJvrBaseForm {
  Q_OBJECT
 public:
  TfrmEmitentSelection(QWidget* owner, std::vector<GroupedEmitent> offered);
  ~TfrmEmitentSelection() override;

  void ApplyTexts();
  void Toggle(int row);
  // 1 all, 0 none, -1 each turned over; the current row stays.
  void SetAll(int target);
  // The web ids of the checked rows.
  [[nodiscard]] std::vector<int> Chosen() const;

  QToolBar* tbMain;
  QAction* acCheckAll;
  QAction* acUnCheckAll;
  QAction* acInvertCheck;
  QTableWidget* grEmitents;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<GroupedEmitent> offered_;
  std::vector<bool> checked_;

  void ShowChecks();
};

// The emitents of `offered` the user chose; none when cancelled.
[[nodiscard]] std::vector<int> SelectEmitents(QWidget* owner, const std::vector<GroupedEmitent>& offered);

}  // namespace jvr::webadmin
