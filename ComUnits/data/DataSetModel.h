#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

namespace jvr::data {

class DataSet;

// The table model of one dataset, shared by every view that shows it (DataSetModel::Of): one
// column per field, one row per row of the dataset's view. Roles: display (the field's text),
// edit (the typed value), check state of the check field (by the check-mark rule of its type),
// background of the row colour. The model follows the dataset's cursor and moves it.
class DataSetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The model of `dataSet`, made on first use as its child.
  static DataSetModel* Of(DataSet* dataSet);

  [[nodiscard]] DataSet* GetDataSet() const noexcept { return dataSet_; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role = Qt::DisplayRole) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The field shown as a check box ("RCHECK" by default); any letter case.
  void SetCheckFieldName(const QString& name);
  [[nodiscard]] const QString& CheckFieldName() const noexcept { return checkField_; }

  // The background of a row (invalid: the view's own). Dropped when `context` is destroyed.
  using RowColour = std::function<QColor(const DataSet& dataSet, int row)>;
  void SetRowColour(QObject* context, RowColour colour);

  // Moves the dataset's cursor to a row (views call it when their current row changes).
  void SetCurrentRow(int row);

 signals:
  // The dataset's cursor moved (not while its controls are disabled).
  void currentRowChanged(int row);

 private:
  explicit DataSetModel(DataSet* dataSet);

  QPointer<DataSet> dataSet_;
  QString checkField_ = "RCHECK";
  QPointer<QObject> colourContext_;
  RowColour colour_;
  int rows_ = 0;
  int columns_ = 0;
  bool resetting_ = false;
  bool syncing_ = false;

  void Connect();
  [[nodiscard]] bool IsCheckField(int column) const;
};

}  // namespace jvr::data
