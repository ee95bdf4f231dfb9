/*
 * The find, sort, filter and report commands act on the grid holding the focus, found by walking
 * up from the focus widget. Each reaches that grid's dataset through the interface SettDBGrid
 * registered, so a focused grid without one makes the command return quietly. Refreshes keep the
 * dataset's controls disabled through a scoped guard, and the popup menu and the find and report
 * actions follow the focused grid's dataset.
 */
#include "ComUnits/forms/BaseForm.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/BaseFormText.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/griddialogs/Gridmesk.h"
#include "ComUnits/texts/ComResources.h"
#include "ComUnits/texts/UILanguage.h"

// TBaseForm: the grid dialogs over the focused grid, navigation and refresh, the popup menu.

namespace jvr::comunits {

namespace {

// Restores a dataset's controls when the block ends, also after an exception.
class ControlsDisabled {
 public:
  // Controls are disabled on construction and enabled again by the destructor, so a throwing
  // Refresh or Locate still re-enables them.
  explicit ControlsDisabled(data::DataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
  ~ControlsDisabled() { dataSet_.EnableControls(); }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

 private:
  data::DataSet& dataSet_;
};

}  // namespace

using baseform::Lang;

// --- Grid dialogs and navigation ------------------------------------------------------------------

DBGrid* TBaseForm::GetActiveGrid() {
  // The walk stops at the window itself, so only a grid of this window is found.
  for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
    if (auto* grid = qobject_cast<DBGrid*>(w)) return grid;
  }
  // Reached with no focus or no grid on the focus chain; callers then get none and return.
  ShowKind(Lang(comres::kChooseTable, "Select the table"), 0);
  return nullptr;
}

void TBaseForm::DoFind() {
  DBGrid* grid = GetActiveGrid();
  IDBGrid* intf = InterfaceOf(grid);
  if (!intf) return;
  data::DataSet* ds = intf->GetDataSet();
  if (!ds || !ds->IsActive() || ds->IsEmpty()) return;
  // The current column is mapped to its field; without a current cell the search starts on field
  // 0.
  int index = grid->currentIndex().isValid() ? grid->FieldOfColumn(grid->currentIndex().column()) : 0;
  // Only a successful search is remembered, one field per dataset, for FoundField.
  if (FindByDBGridExBIni(ds, grid->toolTip(), index, 0, comres::GetUILanguage()) == FindResult::Found) {
    RememberFoundField(ds, index);
  }
}

void TBaseForm::DoSort() {
  IDBGrid* intf = InterfaceOf(GetActiveGrid());
  if (!intf) return;
  data::DataSet* ds = intf->GetDataSet();
  // A missing dataset and a routine both get the cannot-sort message.
  if (ds && !ds->IsRoutine()) {
    SortDBGridBIni(ds, intf->GetGrid()->toolTip(), 0, comres::GetUILanguage());
  } else {
    ShowKind(comres::kCannotSort, 0);
  }
}

void TBaseForm::DoFilter() {
  IDBGrid* intf = InterfaceOf(GetActiveGrid());
  if (!intf) return;
  FilterByDBGridBIni(intf->GetDataSet(), intf->GetGrid()->toolTip(), 0, comres::GetUILanguage());
}

void TBaseForm::DoReport() {
  IDBGrid* intf = InterfaceOf(GetActiveGrid());
  if (!intf) return;
  data::DataSet* ds = intf->GetDataSet();
  if (!ds || !ds->IsActive() || ds->IsEmpty()) return;
  // The detail is the dataset of another grid of this window whose master is ds, or none.
  GridReportIni(ds, FindDetailDataSet(ds), intf->GetGrid()->toolTip(), 0, 0, 0, comres::GetUILanguage());
}

data::DataSet* TBaseForm::ActiveGridDataSet() {
  DBGrid* grid = GetActiveGrid();
  return grid ? grid->GetDataSet() : nullptr;
}

void TBaseForm::NavigateActive(void (*move)(data::DataSet&)) {
  if (data::DataSet* ds = ActiveGridDataSet(); ds && ds->IsActive()) move(*ds);
}

void TBaseForm::RefreshDataSet(data::DataSet* dataSet) {
  if (!dataSet || !dataSet->IsActive()) return;
  // The first field's value is taken before the refresh, e.g. 42, and Locate afterwards moves back
  // to the row whose first field is 42.
  QVariant value;
  QString name;
  if (dataSet->FieldCount() > 0 && !dataSet->IsEmpty()) {
    value = dataSet->FieldValue(0);
    name = dataSet->Field(0).name;
  }
  // The guard lives to the end of the function, so it covers both Refresh and Locate.
  ControlsDisabled disabled(*dataSet);
  dataSet->Refresh();
  // A null or missing key (empty dataset, no fields) skips the Locate, and its result is ignored.
  if (value.isValid() && !value.isNull()) (void)dataSet->Locate(name, {value});
}

void TBaseForm::RefreshToLast(data::DataSet* dataSet) {
  if (!dataSet) return;
  ControlsDisabled disabled(*dataSet);
  dataSet->Refresh();
  dataSet->Last();
}

void TBaseForm::UpdateGridActions(data::DataSet* dataSet) {
  // Find and report are hidden unless the dataset is open and has a row, e.g. after a query that
  // returned nothing.
  const bool has = dataSet && dataSet->IsActive() && !dataSet->IsEmpty();
  pFind->setVisible(has);
  pReport->setVisible(has);
}

void TBaseForm::ActionList1Update() {
  QWidget* focus = QApplication::focusWidget();
  // Driven by dataset signals, so it does nothing while the focus is in another window; a focus
  // widget that is not an interfaced grid leaves the actions as they are.
  if (!focus || focus->window() != this) return;
  if (IDBGrid* intf = InterfaceOf(qobject_cast<DBGrid*>(focus))) UpdateGridActions(intf->GetDataSet());
}

void TBaseForm::PopupAt(const QPoint& globalPos) {
  QWidget* focus = focusWidget();
  if (!qobject_cast<DBGrid*>(focus)) return;  // no grid has the focus: the menu stays closed
  PopupMenu1->popup(globalPos);
}

void TBaseForm::contextMenuEvent(QContextMenuEvent* event) {
  PopupAt(event->globalPos());
  event->accept();
}

}  // namespace jvr::comunits
