#pragma once

#include <QDialog>

class QAction;
class QToolBar;

namespace jvr::comunits {
class DBGrid;
class DBNavigator;
}  // namespace jvr::comunits

namespace jvr::webadmin {

class TADBonusRanges;

// The window of one table of bonus ranges: the ranges and their percents, with add, edit (also a
// double click) and delete below them. A login that may not change the ranges reads them only:
// the three actions are hidden.
class TfmADBonusRanges : public QDialog {
  Q_OBJECT
 public:
  TfmADBonusRanges(TADBonusRanges& ranges, bool canChange, QWidget* parent = nullptr);

  [[nodiscard]] TADBonusRanges& Ranges() const noexcept { return ranges_; }

  comunits::DBGrid* dbgRanges;
  QToolBar* tbRanges;
  comunits::DBNavigator* DBNavigator1;
  QAction* btnAdd;
  QAction* btnEdit;
  QAction* btnDel;

 private:
  TADBonusRanges& ranges_;
  bool canChange_;

  void UpdateActions();
};

}  // namespace jvr::webadmin
