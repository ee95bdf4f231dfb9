#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>

#include "ComUnits/grid/DBGrid.h"

class QKeyEvent;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

namespace jvr::data {
class DataSet;
class DataSetModel;
}  // namespace jvr::data

namespace jvr::comunits {

class IDBGrid;

// A field of a grid's dataset, or none.
struct GridField {
  data::DataSet* dataSet = nullptr;
  int index = -1;
  explicit operator bool() const noexcept { return dataSet && index >= 0; }
};

// Grid options as a 16-bit set, in this bit order.
enum GridOption : std::uint16_t {
  dgEditing = 1 << 0,
  dgAlwaysShowEditor = 1 << 1,
  dgTitles = 1 << 2,
  dgIndicator = 1 << 3,
  dgColumnResize = 1 << 4,
  dgColLines = 1 << 5,
  dgRowLines = 1 << 6,
  dgTabs = 1 << 7,
  dgRowSelect = 1 << 8,
  dgAlwaysShowSelection = 1 << 9,
  dgConfirmDelete = 1 << 10,
  dgCancelOnExit = 1 << 11,
  dgMultiSelect = 1 << 12,
};

using DrawCellCallback = std::function<bool(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state,
                                            const QRect& rect, GridField field)>;
using CellClickCallback = std::function<void(IDBGrid& grid, GridField field)>;
// Set key to 0 to swallow it.
using KeyDownHandler = std::function<void(IDBGrid& grid, int& key, Qt::KeyboardModifiers modifiers)>;
using DataSetChangeCallback = std::function<void(IDBGrid& grid, data::DataSet* newDataSet)>;
using DataSourceChangeCallback = std::function<void(IDBGrid& grid, data::DataSetModel* newSource)>;
using ResizeHandler = std::function<void(IDBGrid& grid)>;
// A window's range-selection step (RunMySelect).
using SelectEvent = std::function<void(data::DataSet& dataSet)>;

// The grid interface through which data windows, record counts and the grid dialogs work on any
// grid. The data source of a grid is its dataset's shared model.
class IDBGrid {
 public:
  virtual ~IDBGrid() = default;

  virtual int GetColumnCount() = 0;
  virtual void GetColumnTitle(int index, QString& title) = 0;
  virtual int GetColumnWidth(int index) = 0;
  virtual GridField GetColumnField(int index) = 0;
  virtual std::uint16_t GetOptions() = 0;
  virtual void SetOptions(std::uint16_t options) = 0;
  virtual void GetOnDrawCell(DrawCellCallback& callback) = 0;
  virtual void SetOnDrawCell(DrawCellCallback callback) = 0;
  virtual QFont GetFont() = 0;
  virtual void GetOnCellClick(CellClickCallback& callback) = 0;
  virtual void SetOnCellClick(CellClickCallback callback) = 0;
  virtual void GetOnKeyDown(KeyDownHandler& handler) = 0;
  virtual void SetOnKeyDown(KeyDownHandler handler) = 0;
  virtual data::DataSet* GetDataSet() = 0;
  virtual DBGrid* GetGrid() = 0;
  virtual void GetCheckFieldName(QString& name) = 0;
  virtual void SetCheckFieldName(const QString& name) = 0;
  virtual bool GetIsNeedCheck() = 0;
  virtual bool GetChecked() = 0;
  virtual bool GetColumnVisible(int index) = 0;
  virtual void SetChecked(bool value) = 0;
  virtual void CheckAll() = 0;
  virtual void UncheckAll() = 0;
  virtual void InvertCheck() = 0;
  virtual void CheckRange(SelectEvent event1, SelectEvent event2) = 0;
  virtual void UncheckRange(SelectEvent event1, SelectEvent event2) = 0;
  virtual void InvertRange(SelectEvent event1, SelectEvent event2) = 0;
  virtual data::DataSetModel* GetDataSource() = 0;
  virtual void SetDataSource(data::DataSetModel* source) = 0;
  virtual void SetDataSet(data::DataSet* dataSet) = 0;
  virtual void GetOnDataSetChange(DataSetChangeCallback& callback) = 0;
  virtual void SetOnDataSetChange(DataSetChangeCallback callback) = 0;
  virtual void GetOnDataSourceChange(DataSourceChangeCallback& callback) = 0;
  virtual void SetOnDataSourceChange(DataSourceChangeCallback callback) = 0;
  virtual void FitLastColumn(int minWidth) = 0;
  virtual void FitColumn(int index, int minWidth) = 0;
  virtual void GetOnResize(ResizeHandler& handler) = 0;
  virtual void SetOnResize(ResizeHandler handler) = 0;
};

// The base of the interface objects; implements no IDBGrid itself (a window's grid without an
// implementation gets it).
class TGridInterfaced {
 public:
  explicit TGridInterfaced(DBGrid* grid) : grid_(grid) {}
  virtual ~TGridInterfaced() = default;
  TGridInterfaced(const TGridInterfaced&) = delete;
  TGridInterfaced& operator=(const TGridInterfaced&) = delete;
  [[nodiscard]] DBGrid* Grid() const noexcept { return grid_; }

 protected:
  QPointer<DBGrid> grid_;
};

// The interface objects of one window, owned.
class TDBIntList {
 public:
  void Add(std::unique_ptr<TGridInterfaced> object) { items_.push_back(std::move(object)); }
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(items_.size()); }
  // The interface of the grid `control`; nullptr when none.
  [[nodiscard]] IDBGrid* Find(const QWidget* control) const;
  // Throws "TDBIntList.GetItem(<index>): не смог взять интерфейс IDBGrid." when the object has none.
  [[nodiscard]] IDBGrid* GetItem(int index) const;

 private:
  std::vector<std::unique_ptr<TGridInterfaced>> items_;
};

}  // namespace jvr::comunits
