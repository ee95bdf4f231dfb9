/*
 * Adapts a DBGrid to the grid interface. The constructor routes the grid's click, key and resize
 * hooks to the callbacks set on this object, and a delegate installed by the first SetOnDrawCell
 * lets a draw callback paint cells. The dataset comes from the grid, or else from the copy stored
 * here. Options translate between a bit set and the view's settings, and the check helpers read,
 * write and mark rows through the dataset.
 */
#include "ComUnits/grid/DBGridIntObj.h"

#include <stdexcept>

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/DataSetModel.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/RowMarks.h"
#include "ComUnits/helpers/ComFunctions.h"

namespace jvr::comunits {

// Draws a cell through the interface's callback, or as the view would.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(TDBGridIntObj& owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    DrawCellCallback draw;
    owner_.GetOnDrawCell(draw);
    // The callback is fetched at every paint, so a later SetOnDrawCell takes effect at once. A
    // true result means the callback painted the cell; otherwise the default painting runs.
    if (draw && draw(owner_, *painter, option, option.rect, owner_.GetColumnField(index.column()))) return;
    QStyledItemDelegate::paint(painter, option, index);
  }

 private:
  // Used only while installed on the grid; the owner's destructor removes it from the grid.
  TDBGridIntObj& owner_;
};

TDBGridIntObj::TDBGridIntObj(DBGrid* grid) : TGridInterfaced(grid) {
  // A null grid is refused here, so the hooks below are always installed on a real grid.
  if (!grid) throw std::invalid_argument("TDBGridIntObj.Create: Grid = nil");
  // This becomes the fallback that GetDataSet returns once the grid holds no dataset.
  stored_ = grid->GetDataSet();
  grid->onCellClick = [this](int field) {
    if (cellClick_) cellClick_(*this, GridField{GetDataSet(), field});
  };
  grid->onKeyDown = [this](QKeyEvent* event) {
    if (!keyDown_) return false;
    int key = event->key();
    keyDown_(*this, key, event->modifiers());
    // When the callback leaves the key at 0, the key counts as handled, and DBGrid then skips the
    // view's own key handling.
    return key == 0;
  };
  grid->onResize = [this] {
    if (resize_) resize_(*this);
  };
}

TDBGridIntObj::~TDBGridIntObj() {
  // The hooks capture this object, so they are cleared before it goes. They are cleared only while
  // a grid is still held.
  if (grid_) {
    grid_->onCellClick = nullptr;
    grid_->onKeyDown = nullptr;
    grid_->onResize = nullptr;
    if (delegate_) grid_->setItemDelegate(nullptr);
  }
}

int TDBGridIntObj::GetColumnCount() { return grid_ && grid_->model() ? grid_->model()->columnCount() : 0; }

void TDBGridIntObj::GetColumnTitle(int index, QString& title) {
  title = grid_ && grid_->model() ? grid_->model()->headerData(index, Qt::Horizontal).toString() : QString();
}

int TDBGridIntObj::GetColumnWidth(int index) { return grid_ ? grid_->columnWidth(index) : 0; }

bool TDBGridIntObj::GetColumnVisible(int index) { return grid_ && !grid_->isColumnHidden(index); }

GridField TDBGridIntObj::GetColumnField(int index) {
  data::DataSet* ds = GetDataSet();
  if (!ds || index < 0 || index >= ds->FieldCount()) return {};
  return GridField{ds, index};
}

std::uint16_t TDBGridIntObj::GetOptions() {
  if (!grid_) return 0;
  std::uint16_t o = 0;
  if (grid_->editTriggers() != QAbstractItemView::NoEditTriggers) o |= dgEditing;
  if (!grid_->horizontalHeader()->isHidden()) o |= dgTitles;
  if (!grid_->verticalHeader()->isHidden()) o |= dgIndicator;
  // Column resizing is judged by the first section's resize mode alone.
  if (grid_->horizontalHeader()->sectionResizeMode(0) == QHeaderView::Interactive) o |= dgColumnResize;
  // Both line bits come from the single showGrid switch, so they always read back together.
  if (grid_->showGrid()) o |= dgColLines | dgRowLines;
  if (grid_->tabKeyNavigation()) o |= dgTabs;
  if (grid_->selectionBehavior() == QAbstractItemView::SelectRows) o |= dgRowSelect;
  if (grid_->property("alwaysShowSelection").toBool()) o |= dgAlwaysShowSelection;
  if (grid_->selectionMode() == QAbstractItemView::MultiSelection) o |= dgMultiSelect;
  return o;
}

void TDBGridIntObj::SetOptions(std::uint16_t o) {
  if (!grid_) return;
  grid_->setEditTriggers((o & dgEditing) ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                         : QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setVisible(o & dgTitles);
  grid_->verticalHeader()->setVisible(o & dgIndicator);
  // Either line bit turns the single grid switch on.
  grid_->setShowGrid(o & (dgColLines | dgRowLines));
  grid_->setTabKeyNavigation(o & dgTabs);
  grid_->setSelectionBehavior((o & dgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  grid_->setProperty("alwaysShowSelection", bool(o & dgAlwaysShowSelection));
  grid_->setSelectionMode((o & dgMultiSelect) ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}

void TDBGridIntObj::SetOnDrawCell(DrawCellCallback callback) {
  drawCell_ = std::move(callback);
  // The delegate is created once, parented to the grid, and kept. An empty callback later leaves
  // it in place, painting as the view would.
  if (grid_ && !delegate_) {
    delegate_ = new CellDelegate(*this, grid_);
    grid_->setItemDelegate(delegate_);
  }
}

QFont TDBGridIntObj::GetFont() { return grid_ ? grid_->font() : QFont(); }

data::DataSet* TDBGridIntObj::GetDataSet() {
  if (grid_ && grid_->GetDataSet()) return grid_->GetDataSet();
  return stored_;
}

data::DataSetModel* TDBGridIntObj::GetDataSource() { return grid_ ? grid_->Model() : nullptr; }

void TDBGridIntObj::SetDataSource(data::DataSetModel* source) {
  // Announced before the change and only for a different model; the SetDataSet that follows may
  // announce its own change.
  if (dataSourceChange_ && source != GetDataSource()) dataSourceChange_(*this, source);
  SetDataSet(source ? source->GetDataSet() : nullptr);
}

void TDBGridIntObj::SetDataSet(data::DataSet* dataSet) {
  // Only a real change is announced.
  if (dataSetChange_ && dataSet != stored_) dataSetChange_(*this, dataSet);
  stored_ = dataSet;
  // The dataset is stored even without a grid, so GetDataSet can still return it.
  if (grid_) grid_->SetDataSet(dataSet);
}

void TDBGridIntObj::SetCheckFieldName(const QString& name) {
  checkField_ = name;
  if (grid_) grid_->SetCheckFieldName(name);
}

int TDBGridIntObj::CheckField(bool required) {
  data::DataSet* ds = GetDataSet();
  const int f = ds ? ds->FieldIndex(checkField_) : -1;
  // For example, a dataset named Clients without the field throws "Clients: Field 'RCHECK' not
  // found"; when the field is not required, -1 is returned instead.
  if (f < 0 && required) {
    throw std::out_of_range(QString("%1: Field '%2' not found")
                                .arg(ds ? ds->objectName() : QString(), checkField_.toUpper())
                                .toStdString());
  }
  return f;
}

bool TDBGridIntObj::GetIsNeedCheck() {
  data::DataSet* ds = GetDataSet();
  if (!ds) return false;
  const int f = ds->FieldIndex(checkField_);
  // A check field that exists but is hidden means no check is needed.
  return f >= 0 && ds->Field(f).visible;
}

bool TDBGridIntObj::GetChecked() {
  if (!GetDataSet()) return false;
  return GetCheckFldValue(GetDataSet(), CheckField(true));
}

void TDBGridIntObj::SetChecked(bool value) {
  if (!GetDataSet()) return;
  SetCheckFldValue(GetDataSet(), CheckField(true), value);
}

// The MarkRows mode is 0 here, 1 for unchecking and 3 for inverting, the same as in the range
// methods below.
void TDBGridIntObj::CheckAll() { MarkRows(GetDataSet(), 0, nullptr, nullptr, "RCHECK"); }
void TDBGridIntObj::UncheckAll() { MarkRows(GetDataSet(), 1, nullptr, nullptr, "RCHECK"); }
void TDBGridIntObj::InvertCheck() { MarkRows(GetDataSet(), 3, nullptr, nullptr, "RCHECK"); }

void TDBGridIntObj::CheckRange(SelectEvent e1, SelectEvent e2) {
  // The range forms use the stored dataset, not the grid's, and do nothing without one.
  if (stored_) MarkRows(stored_, 0, std::move(e1), std::move(e2), "RCHECK");
}
void TDBGridIntObj::UncheckRange(SelectEvent e1, SelectEvent e2) {
  if (stored_) MarkRows(stored_, 1, std::move(e1), std::move(e2), "RCHECK");
}
void TDBGridIntObj::InvertRange(SelectEvent e1, SelectEvent e2) {
  if (stored_) MarkRows(stored_, 3, std::move(e1), std::move(e2), "RCHECK");
}

void TDBGridIntObj::FitColumn(int index, int minWidth) {
  if (!grid_ || index < 0 || index >= GetColumnCount()) return;
  int others = 0;
  for (int c = 0; c < GetColumnCount(); ++c) {
    if (c != index && !grid_->isColumnHidden(c)) others += grid_->columnWidth(c);
  }
  if (!grid_->verticalHeader()->isHidden()) others += grid_->verticalHeader()->width();
  // The column gets the viewport width left after the other shown columns, the row header, and one
  // pixel per column plus one. For example, viewport 600, others 400 and 5 columns give 600 - 406
  // = 194. The width is set only when it is at least minWidth and at least 20.
  const int free = grid_->viewport()->width() - (others + GetColumnCount() + 1);
  if (free >= minWidth && free >= 20) grid_->setColumnWidth(index, free);
}

void TDBGridIntObj::FitLastColumn(int minWidth) {
  int last = GetColumnCount() - 1;
  while (last > 0 && grid_ && grid_->isColumnHidden(last)) --last;
  FitColumn(last, minWidth);
}

bool TwwDBGridIntObj::GetIsNeedCheck() {
  data::DataSet* ds = GetDataSet();
  // Unlike the base class, a missing dataset is an error here, and the check field only needs to
  // exist, visible or not.
  if (!ds) {
    throw std::logic_error(QString("TwwDBGridIntObj.GetIsNeedCheck: Not set DataSet for main Grid=\"%1\"")
                               .arg(grid_ ? grid_->objectName() : QString())
                               .toStdString());
  }
  return CheckField(false) >= 0;
}

IDBGrid* TDBIntList::Find(const QWidget* control) const {
  if (!control) return nullptr;
  for (const auto& item : items_) {
    // An item on this grid that is not an IDBGrid yields null.
    if (item->Grid() == control) return dynamic_cast<IDBGrid*>(item.get());
  }
  return nullptr;
}

IDBGrid* TDBIntList::GetItem(int index) const {
  auto* grid =
      index >= 0 && index < Count() ? dynamic_cast<IDBGrid*>(items_[static_cast<std::size_t>(index)].get()) : nullptr;
  // An index out of range and an item that is not an IDBGrid both throw, where Find would return
  // null.
  if (!grid) {
    throw std::logic_error(
        QString("TDBIntList.GetItem(%1): не смог взять интерфейс IDBGrid.").arg(index).toStdString());
  }
  return grid;
}

}  // namespace jvr::comunits
