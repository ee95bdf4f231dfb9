#pragma once

#include <functional>

#include "ComUnits/forms/MainJvr.h"

class QPushButton;

namespace jvr::comunits {
class DBGrid;
}  // namespace jvr::comunits

namespace jvr::webadmin {

class TdmMain;

// "Автоматическая видимость новых ТО для эквайеров": the emitents whose service points lie in the
// point list of one owner emitent, each with the visibility of its new points. A click on the
// mark (or Space) turns it over; "select all", "clear all" and "invert" write every row in one
// unit of work (a refusal at any row stores nothing). The list is read again after each, also
// after a refusal, which is then shown.
class TfrmSelectEmitentPos : public comunits::TfmMainJVR {
  Q_OBJECT
 public:
  TfrmSelectEmitentPos(QWidget* owner, TdmMain& dm);
  ~TfrmSelectEmitentPos() override;

  void FormCreate() override;
  void ApplyTexts();
  void ToggleCurrent();
  // 1 every row visible, 0 none, -1 each turned over.
  void SetAll(int target);

  comunits::DBGrid* grEmitents;
  QAction* acCheckAll;
  QAction* acUnCheckAll;
  QAction* acInvertCheck;
  QPushButton* btnClose;

 private:
  TdmMain& dm_;

  void ChangeThenReload(const std::function<void()>& change);
};

}  // namespace jvr::webadmin
