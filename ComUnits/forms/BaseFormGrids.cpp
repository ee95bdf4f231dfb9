/*
 * Check marks live in the field named by checkFieldName_. Space in a grid and clicks on that
 * column toggle the current row's mark through SetRCheck, and the whole-grid commands check,
 * uncheck or invert through the grid interface while the window is busy. DrawGridCell paints the
 * check column as check boxes and, on an empty dataset, the other cells on the button colour.
 * Found fields are remembered per dataset through guarded pointers, so a destroyed dataset leaves
 * an entry that no longer matches a live one.
 */
#include "ComUnits/forms/BaseForm.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "ComUnits/data/CheckMark.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/GridCellPainter.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/helpers/ComFunctions.h"

// TBaseForm: the grids' interfaces, check marks and their painting, the found fields.

namespace jvr::comunits {

// --- Grids, check marks ----------------------------------------------------------------------------

IDBGrid* TBaseForm::InterfaceOf(QWidget* grid) const { return gridInterfaces_.Find(grid); }

bool TBaseForm::GetGridInterface(QWidget* grid, IDBGrid*& intf) {
  intf = InterfaceOf(grid);
  // True only for a registered grid whose dataset shows a check field; intf is set either way,
  // none for an unregistered grid.
  return intf && intf->GetIsNeedCheck();
}

QWidget* TBaseForm::FindGridOfDataSet(data::DataSet* dataSet) const {
  if (!dataSet) return nullptr;
  for (DBGrid* grid : findChildren<DBGrid*>()) {
    // When several grids show the dataset, the first one found wins.
    if (grid->GetDataSet() == dataSet) return grid;
  }
  return nullptr;
}

data::DataSet* TBaseForm::FindDetailDataSet(data::DataSet* dataSet) const {
  if (!dataSet) return nullptr;
  for (DBGrid* grid : findChildren<DBGrid*>()) {
    data::DataSet* ds = grid->GetDataSet();
    if (ds && ds->Master() == dataSet) return ds;
  }
  return nullptr;
}

bool TBaseForm::GetCheckFldValue(data::DataSet* dataSet, int field) {
  return comunits::GetCheckFldValue(dataSet, field);
}

void TBaseForm::SetCheckFldValue(data::DataSet* dataSet, int field, bool value) {
  comunits::SetCheckFldValue(dataSet, field, value);
}

void TBaseForm::SetRCheck(data::DataSet* dataSet) {
  if (!dataSet) throw std::logic_error("TBaseForm.SetRCheck: \r\nDS = nil");
  // Empty and read-only datasets are left as they are, without a message.
  if (dataSet->IsEmpty() || dataSet->ReadOnly()) return;
  // A row being inserted is the user's new row: a mark toggle must not drop it.
  if (dataSet->State() == data::DataSetState::Insert) return;
  const int field = dataSet->FieldIndex(checkFieldName_);
  if (field < 0) return;
  // Read and written through the virtual pair, so a window can store marks its own way.
  SetCheckFldValue(dataSet, field, !GetCheckFldValue(dataSet, field));
  // Posting at once saves each toggle instead of leaving the row in edit state.
  if (dataSet->IsEditing()) dataSet->Post();
}

bool TBaseForm::DoCheckIfNeed(GridField field) {
  // Any field other than the check field returns false, compared case-insensitively (a field
  // "rcheck" counts as "RCHECK"); the throws below are reached only when the field index or its
  // dataset is missing.
  if (field.dataSet && field.index >= 0 &&
      field.dataSet->Field(field.index).name.compare(checkFieldName_, Qt::CaseInsensitive) != 0) {
    return false;
  }
  if (field.index < 0) throw std::logic_error("TBaseForm.DoCheckIfNeed: \r\n fld = nil");
  if (!field.dataSet) throw std::logic_error("TBaseForm.DoCheckIfNeed: \r\n fld.DataSet = nil");
  SetRCheck(field.dataSet);
  return true;
}

void TBaseForm::GridKeyDown(IDBGrid& grid, int& key, Qt::KeyboardModifiers) {
  if (key != Qt::Key_Space) return;
  SetRCheck(grid.GetDataSet());
  // Zeroing the key keeps the grid from handling the space itself.
  key = 0;
}

void TBaseForm::GridCellClick(IDBGrid& grid, GridField field) {
  data::DataSet* ds = grid.GetDataSet();
  // Clicks on a closed or empty dataset never toggle a mark.
  if (ds && ds->IsActive() && !ds->IsEmpty()) (void)DoCheckIfNeed(field);
}

void TBaseForm::DrawCheck(QPainter& painter, const QRect& rect, const QString& label, bool checked) {
  PaintCheckBox(painter, rect, label, checked ? CheckLook::Checked : CheckLook::Unchecked, QApplication::palette());
}

void TBaseForm::DrawInactiveCheck(QPainter& painter, const QRect& rect, const QString& label) {
  PaintCheckBox(painter, rect, label, CheckLook::Inactive, QApplication::palette());
}

bool TBaseForm::DrawGridCell(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state, const QRect& rect,
                             GridField field) {
  // The grid row under the cell's centre; without a grid, or with no row there, the mark below is
  // read from the dataset's current row.
  const int row = grid.GetGrid() ? grid.GetGrid()->rowAt(rect.center().y()) : -1;
  QColor colour;
  if (field && field.dataSet->IsEmpty()) colour = QApplication::palette().color(QPalette::Button);
  // A cell without a field is drawn as an unchecked box, and the check column of an empty dataset
  // as an inactive box; returning true tells the grid the cell is fully painted.
  if (!field || field.dataSet->Field(field.index).name.compare(checkFieldName_, Qt::CaseInsensitive) == 0) {
    if (field && field.dataSet->IsEmpty()) {
      DrawInactiveCheck(painter, rect, {});
    } else if (field) {
      const int at = row >= 0 ? row : field.dataSet->CurrentRow();
      const bool checked =
          data::IsChecked(field.dataSet->Field(field.index).type, field.dataSet->Value(at, field.index));
      DrawCheck(painter, rect, {}, checked);
    } else {
      DrawCheck(painter, rect, {}, false);
    }
    return true;
  }
  // Selected cells, and every cell of a non-empty dataset, return false and get the grid's default
  // painting.
  if (state.state & QStyle::State_Selected) return false;
  if (!colour.isValid()) return false;
  painter.fillRect(rect, colour);
  painter.drawText(rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   field.dataSet->DisplayText(row, field.index));
  return true;
}

void TBaseForm::Beep() { QApplication::beep(); }

bool TBaseForm::IsMySelect(data::DataSet* dataSet, int mode) {
  SelectEvent event;
  GetMySelectEvent1(dataSet, mode, event);
  return static_cast<bool>(event);
}

void TBaseForm::RunSelect(QWidget* grid, int mode) {
  IDBGrid* intf = nullptr;
  if (!GetGridInterface(grid, intf)) {
    Beep();
    return;
  }
  SetBusy(true);
  // The destructor clears the busy state on every return and on an exception, so the window is
  // enabled again.
  struct Unbusy {
    TBaseForm* form;
    ~Unbusy() { form->SetBusy(false); }
  } unbusy{this};
  data::DataSet* ds = intf->GetDataSet();
  // A window that supplies its own select events gets the range operations with the pair it
  // returns; otherwise the whole dataset is handled. Modes 0, 1 and 3 mean check, uncheck and
  // invert; any other mode only toggles the busy state.
  if (IsMySelect(ds, mode)) {
    SelectEvent e1, e2;
    GetMySelectEvent1(ds, mode, e1);
    GetMySelectEvent2(ds, mode, e2);
    if (mode == 0) intf->CheckRange(e1, e2);
    if (mode == 1) intf->UncheckRange(e1, e2);
    if (mode == 3) intf->InvertRange(e1, e2);
    return;
  }
  if (mode == 0) intf->CheckAll();
  if (mode == 1) intf->UncheckAll();
  if (mode == 3) intf->InvertCheck();
}

void TBaseForm::CheckAll(QWidget* grid) { RunSelect(grid, 0); }
void TBaseForm::UncheckAll(QWidget* grid) { RunSelect(grid, 1); }
void TBaseForm::InvertCheck(QWidget* grid) { RunSelect(grid, 3); }

void TBaseForm::RememberFoundField(data::DataSet* dataSet, int field) {
  if (!dataSet) return;
  // One entry per dataset: a later find on the same dataset overwrites its field.
  for (auto& [ds, f] : foundFields_) {
    if (ds == dataSet) {
      f = field;
      return;
    }
  }
  foundFields_.emplace_back(dataSet, field);
}

int TBaseForm::FoundField(const data::DataSet* dataSet) const {
  for (const auto& [ds, f] : foundFields_) {
    if (ds == dataSet) return f;
  }
  // -1 when the dataset never had a successful find.
  return -1;
}

}  // namespace jvr::comunits
