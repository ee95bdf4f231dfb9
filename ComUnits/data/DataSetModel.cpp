/*
 * A table model that shows a DataSet's view rows and fields to Qt views, with one model per
 * dataset kept as the dataset's child. It follows the dataset's row, field and reset signals with
 * matching begin/end calls and keeps its own row and column counts between them. Cells come from
 * DisplayText and Value, with an optional check column, a row colour function and right alignment
 * for numeric types. SetCurrentRow moves the dataset's cursor while keeping the resulting
 * currentChanged from coming back as currentRowChanged.
 */
#include "ComUnits/data/DataSetModel.h"

#include "ComUnits/data/CheckMark.h"
#include "ComUnits/data/DataSet.h"

namespace jvr::data {

// A direct child model is reused, so all views of one dataset share one model, destroyed along
// with the dataset.
DataSetModel* DataSetModel::Of(DataSet* dataSet) {
  if (!dataSet) return nullptr;
  if (auto* model = dataSet->findChild<DataSetModel*>(QString(), Qt::FindDirectChildrenOnly)) return model;
  return new DataSetModel(dataSet);
}

DataSetModel::DataSetModel(DataSet* dataSet) : QAbstractTableModel(dataSet), dataSet_(dataSet) {
  rows_ = dataSet->RecordCount();
  columns_ = dataSet->FieldCount();
  Connect();
}

// The model keeps its own row and column counts, changed only between the begin and end calls,
// so a view never sees the dataset half-way through a change.
void DataSetModel::Connect() {
  DataSet* ds = dataSet_;
  // resetting_ makes a second rowsAboutToReset before rowsReset begin no second reset; a rowsReset
  // without one only refreshes the counts.
  connect(ds, &DataSet::rowsAboutToReset, this, [this] {
    if (!resetting_) beginResetModel();
    resetting_ = true;
  });
  connect(ds, &DataSet::rowsReset, this, [this] {
    rows_ = dataSet_->RecordCount();
    columns_ = dataSet_->FieldCount();
    if (resetting_) endResetModel();
    resetting_ = false;
  });
  // During a reset rowsReset takes the new column count. Otherwise a count change (such as a field
  // added while closed) resets the model, and an unchanged count only repaints the headers.
  connect(ds, &DataSet::fieldsChanged, this, [this] {
    if (resetting_) return;
    if (columns_ != dataSet_->FieldCount()) {
      beginResetModel();
      rows_ = dataSet_->RecordCount();
      columns_ = dataSet_->FieldCount();
      endResetModel();
    } else if (columns_ > 0) {
      emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
    }
  });
  connect(ds, &DataSet::rowsAboutToBeInserted, this, [this](int first, int last) { beginInsertRows({}, first, last); });
  connect(ds, &DataSet::rowsInserted, this, [this](int first, int last) {
    // The count changes between begin and end: first=last=3 adds one row.
    rows_ += last - first + 1;
    endInsertRows();
  });
  connect(ds, &DataSet::rowsAboutToBeRemoved, this, [this](int first, int last) { beginRemoveRows({}, first, last); });
  connect(ds, &DataSet::rowsRemoved, this, [this](int first, int last) {
    rows_ -= last - first + 1;
    endRemoveRows();
  });
  connect(ds, &DataSet::rowChanged, this, [this](int row) {
    // Rows outside the model's count, such as -1 from an empty dataset, are ignored.
    if (row >= 0 && row < rows_ && columns_ > 0) emit dataChanged(index(row, 0), index(row, columns_ - 1));
  });
  // Changes held back while controls were disabled are not itemized, so everything is repainted
  // and the current row sent again.
  connect(ds, &DataSet::dataSetChanged, this, [this] {
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    emit currentRowChanged(dataSet_->CurrentRow());
  });
  connect(ds, &DataSet::currentChanged, this, [this](int row) {
    if (!syncing_) emit currentRowChanged(row);
  });
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (!dataSet_ || !index.isValid() || index.row() >= rows_ || index.column() >= columns_) return {};
  const DataSet& ds = *dataSet_;
  const int row = index.row(), column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      // The check column shows no text, only a check state from the field's type and value.
      if (IsCheckField(column)) return {};
      return ds.DisplayText(row, column);
    case Qt::EditRole:
      return ds.Value(row, column);
    case Qt::CheckStateRole:
      if (!IsCheckField(column)) return {};
      return IsChecked(ds.Field(column).type, ds.Value(row, column)) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
      // A row colour is asked for only while both the function and its context are set; an invalid
      // colour means the default.
      if (colour_ && colourContext_) {
        const QColor c = colour_(ds, row);
        if (c.isValid()) return c;
      }
      return {};
    case Qt::TextAlignmentRole:
      if (IsNumeric(ds.Field(column).type)) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

bool DataSetModel::IsCheckField(int column) const {
  return dataSet_ && column < dataSet_->FieldCount() &&
         dataSet_->Field(column).name.compare(checkField_, Qt::CaseInsensitive) == 0;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers show 1-based numbers: section 0 shows 1.
  if (role != Qt::DisplayRole || !dataSet_) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) {
    // The dataset's own count is checked too, since it may differ from columns_ during a change.
    if (section < 0 || section >= columns_ || section >= dataSet_->FieldCount()) return {};
    return dataSet_->Field(section).DisplayLabel();
  }
  return section + 1;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Cells are never editable through the model; changes go through the dataset.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void DataSetModel::SetCheckFieldName(const QString& name) {
  checkField_ = name;
  if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

void DataSetModel::SetRowColour(QObject* context, RowColour colour) {
  colourContext_ = context;
  colour_ = std::move(colour);
  if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1), {Qt::BackgroundRole});
}

void DataSetModel::SetCurrentRow(int row) {
  if (!dataSet_ || !dataSet_->IsActive() || row == dataSet_->CurrentRow()) return;
  // syncing_ keeps the move's currentChanged from echoing back; it is reset before a rethrow so
  // later moves are still reported.
  syncing_ = true;
  try {
    dataSet_->MoveTo(row);
  } catch (...) {
    syncing_ = false;
    throw;
  }
  syncing_ = false;
}

}  // namespace jvr::data
