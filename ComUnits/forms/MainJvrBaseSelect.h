#pragma once

#include <QPointer>

#include "ComUnits/forms/MainJvr.h"

class QMenu;
class QPushButton;
class QToolBar;

namespace jvr::comunits {

class DBNavigator;

// The selection window of the dialog family: the user marks rows of the dataset of dsMain through
// its integer field "ISVISIBLE" (1 marked, 0 or NULL not), by click or Space on the mark column
// and by the three selection actions, then applies (btnApply) or leaves (btnCancel).
//
// Select all, deselect all and invert work over every row of the dataset, the user's filter
// switched off for the run: one pass, each row whose mark must change is edited and posted. When the
// dataset posts through a routine, the run is one unit of work: a refused row stores none of its
// marks, and the list shows the old ones again. The filter, the grid's controls and the current row
// come back afterwards, also when a post fails (the error goes on to the caller).
class TfrmMainJvrBaseSelect : public TfmMainJVR {
  Q_OBJECT
 public:
  explicit TfrmMainJvrBaseSelect(QWidget* parent = nullptr);
  ~TfrmMainJvrBaseSelect() override;

  void FormCreate() override;

  // dsMain: the dataset the window works on (set by the descendant).
  void SetMainDataSet(data::DataSet* dataSet);
  [[nodiscard]] data::DataSet* MainDataSet() const noexcept { return dsMain_; }

  static void SetMark(data::DataSet& dataSet, int value);
  static void SelectAll(data::DataSet& dataSet);
  static void DeselectAll(data::DataSet& dataSet);
  static void InvertAll(data::DataSet& dataSet);

  void actSelectAllExecute();
  void actDeselectAllExecute();
  void actInvertAllExecute();
  // A click on the "ISVISIBLE" column, or Space: the current row's mark turns over (1 -> 0, else
  // 1). Nothing on an empty dataset or on a row being inserted.
  void dbgMainCellClick(GridField field);
  void dbgMainKeyDown(int& key, Qt::KeyboardModifiers modifiers);

  QWidget* pnlMain;
  DBGrid* dbgMain;
  QToolBar* tlbMain;
  DBNavigator* dbnavMain;
  QWidget* pnlButtons;
  QPushButton* btnApply;
  QPushButton* btnCancel;
  QMenu* ppMenu;
  QAction* actSelectAll;
  QAction* actDeselectAll;
  QAction* actInvertAll;

 private:
  QPointer<data::DataSet> dsMain_;

  void ToggleCurrentMark();
};

}  // namespace jvr::comunits
