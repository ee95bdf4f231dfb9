#include "ComUnits/grid/DBGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/DataSetModel.h"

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
  const int charWidth = fontMetrics().horizontalAdvance('0');
  for (int c = 0; c < dataSet_->FieldCount(); ++c) {
    const data::FieldDef& f = dataSet_->Field(c);
    setColumnHidden(c, !f.visible);
    if (f.width > 0) setColumnWidth(c, f.width * charWidth + 8);
  }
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
  if (onResize) onResize();
}

}  // namespace jvr::comunits
