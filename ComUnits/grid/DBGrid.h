#pragma once

#include <functional>
#include <vector>

#include <QHash>
#include <QPointer>
#include <QTableView>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/DataSetModel.h"

namespace jvr::comunits {

// The one data grid of the administration windows (the plain, the Unicode and the InfoPower grids
// alike): a table view over a dataset's shared model that keeps the dataset's cursor and the
// current row together, hides invisible fields, draws the check field as a check box, and tells
// its interface object (IDBGrid) about clicks, keys and cells to draw.
//
// The grid fills its width: the fields' display widths (a window's column table, ColumnTable.h) are
// preferred widths, fitted to the grid whenever it or its fields change (FitColumnWidths): the
// stretch column takes the room to spare; when there is too little, the stretch and text columns
// give way (their text elided, the whole value in a tooltip) before anything is cut. What the values
// need is measured over the rows in view and a few hundred after them, not over every row.
class DBGrid : public QTableView {
  Q_OBJECT

 public:
  explicit DBGrid(QWidget* parent = nullptr);

  void SetDataSet(data::DataSet* dataSet);
  [[nodiscard]] data::DataSet* GetDataSet() const noexcept { return dataSet_; }
  [[nodiscard]] data::DataSetModel* Model() const noexcept { return model_; }

  void SetCheckFieldName(const QString& name);
  [[nodiscard]] const QString& CheckFieldName() const noexcept { return checkField_; }

  // The field index of a column (-1 when none).
  [[nodiscard]] int FieldOfColumn(int column) const noexcept { return column; }
  // Columns shown or hidden as their fields are, and fitted to the grid.
  void ApplyFieldLayout();
  // The fields' display widths (in characters of the grid's font) fitted to the grid's width.
  void FitColumns();
  // A list of names (the main windows' clients, the emitents): its text columns keep what their
  // values need, and the grid scrolls sideways rather than elide a name. Off by default.
  void SetTextsKeptWhole(bool whole);
  // The whole value of a cell whose text the column elides; empty when it shows whole.
  [[nodiscard]] QString ElidedCellText(const QModelIndex& index) const;

  // Hooks the interface object installs.
  std::function<void(int field)> onCellClick;
  std::function<bool(QKeyEvent* event)> onKeyDown;  // true: handled
  std::function<void()> onResize;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QPointer<data::DataSet> dataSet_;
  QPointer<data::DataSetModel> model_;
  QString checkField_ = "RCHECK";
  bool following_ = false;
  bool fitting_ = false;
  bool textsWhole_ = false;

  // The widths of the texts a column's last measuring found, and the delegate that sized them: a
  // list read again brings mostly the same texts back, and laying a text out is what a fitting
  // costs. Only the last measuring's texts are kept; a change of font or style drops them all.
  struct MeasuredTexts {
    QPointer<QAbstractItemDelegate> delegate;  // null once destroyed: never taken for a new one
    QHash<QString, int> widths;
  };
  mutable std::vector<MeasuredTexts> measured_;

  void FollowCursor(int row);
  // What the values of a column need, as the view's delegate sizes them, over the rows in view and
  // the kMeasuredRowsBeyondView rows after them.
  [[nodiscard]] int ContentWidth(int column) const;
  static constexpr int kMeasuredRowsBeyondView = 200;
};

}  // namespace jvr::comunits
