#include "ComUnits/grid/DBGrid.h"

#include <algorithm>

#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QWheelEvent>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/DataSetModel.h"
#include "ComUnits/grid/ColumnFit.h"

namespace jvr::comunits {

DBGrid::DBGrid(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void DBGrid::SetDataSet(data::DataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (model_) disconnect(model_, nullptr, this, nullptr);
  if (dataSet_) disconnect(dataSet_, nullptr, this, nullptr);
  dataSet_ = dataSet;
  measured_.clear();
  model_ = data::DataSetModel::Of(dataSet);
  setModel(model_);
  if (!model_) return;
  model_->SetCheckFieldName(checkField_);
  connect(model_, &data::DataSetModel::currentRowChanged, this, &DBGrid::FollowCursor);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    ApplyFieldLayout();
    FollowCursor(dataSet_ ? dataSet_->CurrentRow() : -1);
  });
  connect(dataSet, &data::DataSet::fieldsChanged, this, &DBGrid::ApplyFieldLayout);
  ApplyFieldLayout();
  FollowCursor(dataSet->CurrentRow());
}

void DBGrid::SetCheckFieldName(const QString& name) {
  checkField_ = name;
  if (model_) model_->SetCheckFieldName(name);
}

void DBGrid::ApplyFieldLayout() {
  if (!dataSet_) return;
  for (int c = 0; c < dataSet_->FieldCount(); ++c) setColumnHidden(c, !dataSet_->Field(c).visible);
  FitColumns();
}

void DBGrid::FitColumns() {
  if (!dataSet_ || !model_ || fitting_) return;
  fitting_ = true;
  const int charWidth = fontMetrics().horizontalAdvance('0');
  const int columns = std::min(dataSet_->FieldCount(), model_->columnCount());
  std::vector<int> shown;
  std::vector<ColumnSpan> spans;
  for (int c = 0; c < columns; ++c) {
    if (isColumnHidden(c)) continue;
    const data::FieldDef& f = dataSet_->Field(c);
    // A title is never cut: it is as wide as its longest line at least.
    const int title = horizontalHeader()->sectionSizeHint(c);
    const int data = f.width > 0 ? f.width * charWidth + 8 : horizontalHeader()->defaultSectionSize();
    ColumnSpan span;
    span.preferred = std::max(data, title);
    span.minimum = std::min(span.preferred, std::max(title, 8 * charWidth + 8));
    span.shrinks =
        data::ClassOf(f.type) == data::TypeClass::Text && f.name.compare(checkField_, Qt::CaseInsensitive) != 0;
    span.stretch = f.stretch;
    // What the rows in view need: a column gives that room up before any text is elided.
    if (model_->rowCount() > 0) span.content = std::max(title, ContentWidth(c));
    // A grid that keeps its texts whole gives a text column no less than that: it scrolls instead.
    if (textsWhole_ && span.content > 0) span.minimum = std::max(span.minimum, span.content);
    shown.push_back(c);
    spans.push_back(span);
  }
  // Setting the widths may show or hide a scroll bar and so change the width to fit: fit again then.
  for (int pass = 0; pass < 3 && !shown.empty(); ++pass) {
    const int available = viewport()->width();
    const std::vector<int> widths = FitColumnWidths(spans, available);
    for (std::size_t i = 0; i < shown.size(); ++i) setColumnWidth(shown[i], widths[i]);
    if (viewport()->width() == available) break;
  }
  fitting_ = false;
}

void DBGrid::SetTextsKeptWhole(bool whole) {
  textsWhole_ = whole;
  FitColumns();
}

int DBGrid::ContentWidth(int column) const {
  const int rows = model_->rowCount();
  // The rows in view and the next ones, never every row: a list of many thousand clients would be
  // measured cell by cell at each change.
  const int first = std::max(0, rowAt(0));
  // (No row at the bottom of the view: the rows end above it.)
  const int lastInView = std::max(rowAt(viewport()->height() - 1), first);
  const int last = std::min(rows - 1, lastInView + kMeasuredRowsBeyondView);
  ensurePolished();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // Equal texts need equal room: each is laid out once (a check box has no text and one size), and
  // not again while the column shows it at the next measuring.
  if (measured_.size() <= static_cast<std::size_t>(column)) measured_.resize(static_cast<std::size_t>(column) + 1);
  MeasuredTexts& before = measured_[static_cast<std::size_t>(column)];
  MeasuredTexts now;
  int width = 0;
  for (int row = first; row <= last; ++row) {
    if (isRowHidden(row)) continue;
    const QModelIndex index = model_->index(row, column);
    const bool check = index.data(Qt::CheckStateRole).isValid();
    const QString key = check ? QStringLiteral("\x01check") : index.data(Qt::DisplayRole).toString();
    QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
    if (!now.delegate) now.delegate = delegate;
    if (delegate != now.delegate) {
      // A row with a delegate of its own is sized apart.
      width = std::max(width, delegate->sizeHint(option, index).width());
      continue;
    }
    auto known = now.widths.constFind(key);
    if (known == now.widths.constEnd()) {
      const auto earlier = delegate == before.delegate ? before.widths.constFind(key) : before.widths.constEnd();
      known = now.widths.insert(
          key, earlier != before.widths.constEnd() ? *earlier : delegate->sizeHint(option, index).width());
    }
    width = std::max(width, *known);
  }
  before = std::move(now);
  // As the view's own hint: the grid line takes a pixel.
  return showGrid() ? width + 1 : width;
}

QString DBGrid::ElidedCellText(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  const QString text = index.data(Qt::DisplayRole).toString();
  // The cell painters keep 3 pixels free on either side.
  const int room = columnWidth(index.column()) - 6;
  return fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

bool DBGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString whole = ElidedCellText(index);
    if (!whole.isEmpty()) {
      QToolTip::showText(help->globalPos(), whole, viewport(), visualRect(index));
      return true;
    }
  }
  return QTableView::viewportEvent(event);
}

void DBGrid::changeEvent(QEvent* event) {
  // The texts' widths were those of the old font or style.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) measured_.clear();
  QTableView::changeEvent(event);
}

void DBGrid::FollowCursor(int row) {
  if (!model_ || following_) return;
  following_ = true;
  if (row < 0) {
    selectionModel()->clearCurrentIndex();
  } else {
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < model_->columnCount() - 1 && isColumnHidden(column)) ++column;
    setCurrentIndex(model_->index(row, column));
  }
  following_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (following_ || !model_ || !current.isValid() || current.row() == previous.row()) return;
  following_ = true;
  model_->SetCurrentRow(current.row());
  following_ = false;
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Del never deletes a row in a grid.
  if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
    event->accept();
    return;
  }
  if (onKeyDown && onKeyDown(event)) return;
  QTableView::keyPressEvent(event);
}

void DBGrid::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && onCellClick) onCellClick(FieldOfColumn(index.column()));
}

void DBGrid::wheelEvent(QWheelEvent* event) {
  if (!dataSet_ || !dataSet_->IsActive()) {
    QTableView::wheelEvent(event);
    return;
  }
  if (event->angleDelta().y() <= 0)
    dataSet_->Next();
  else
    dataSet_->Prior();
  event->accept();
}

void DBGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  FitColumns();
  if (onResize) onResize();
}

}  // namespace jvr::comunits
