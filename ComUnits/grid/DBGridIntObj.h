#pragma once

#include "ComUnits/grid/DBGridInterface.h"

namespace jvr::comunits {

class CellDelegate;

// The interface object of a plain data grid.
class TDBGridIntObj : public TGridInterfaced, public IDBGrid {
 public:
  explicit TDBGridIntObj(DBGrid* grid);
  ~TDBGridIntObj() override;

  int GetColumnCount() override;
  void GetColumnTitle(int index, QString& title) override;
  int GetColumnWidth(int index) override;
  GridField GetColumnField(int index) override;
  std::uint16_t GetOptions() override;
  void SetOptions(std::uint16_t options) override;
  void GetOnDrawCell(DrawCellCallback& callback) override { callback = drawCell_; }
  void SetOnDrawCell(DrawCellCallback callback) override;
  QFont GetFont() override;
  void GetOnCellClick(CellClickCallback& callback) override { callback = cellClick_; }
  void SetOnCellClick(CellClickCallback callback) override { cellClick_ = std::move(callback); }
  void GetOnKeyDown(KeyDownHandler& handler) override { handler = keyDown_; }
  void SetOnKeyDown(KeyDownHandler handler) override { keyDown_ = std::move(handler); }
  data::DataSet* GetDataSet() override;
  DBGrid* GetGrid() override { return grid_; }
  void GetCheckFieldName(QString& name) override { name = checkField_; }
  void SetCheckFieldName(const QString& name) override;
  bool GetIsNeedCheck() override;
  bool GetChecked() override;
  bool GetColumnVisible(int index) override;
  void SetChecked(bool value) override;
  void CheckAll() override;
  void UncheckAll() override;
  void InvertCheck() override;
  void CheckRange(SelectEvent event1, SelectEvent event2) override;
  void UncheckRange(SelectEvent event1, SelectEvent event2) override;
  void InvertRange(SelectEvent event1, SelectEvent event2) override;
  data::DataSetModel* GetDataSource() override;
  void SetDataSource(data::DataSetModel* source) override;
  void SetDataSet(data::DataSet* dataSet) override;
  void GetOnDataSetChange(DataSetChangeCallback& callback) override { callback = dataSetChange_; }
  void SetOnDataSetChange(DataSetChangeCallback callback) override { dataSetChange_ = std::move(callback); }
  void GetOnDataSourceChange(DataSourceChangeCallback& callback) override { callback = dataSourceChange_; }
  void SetOnDataSourceChange(DataSourceChangeCallback callback) override { dataSourceChange_ = std::move(callback); }
  void FitLastColumn(int minWidth) override;
  void FitColumn(int index, int minWidth) override;
  void GetOnResize(ResizeHandler& handler) override { handler = resize_; }
  void SetOnResize(ResizeHandler handler) override { resize_ = std::move(handler); }

 protected:
  // The check field of the dataset, or an error naming it.
  [[nodiscard]] int CheckField(bool required);

 private:
  QString checkField_;
  DrawCellCallback drawCell_;
  CellClickCallback cellClick_;
  KeyDownHandler keyDown_;
  DataSetChangeCallback dataSetChange_;
  DataSourceChangeCallback dataSourceChange_;
  ResizeHandler resize_;
  QPointer<data::DataSet> stored_;
  CellDelegate* delegate_ = nullptr;
};

// The Unicode grid's interface object: the same over the one grid (texts are Unicode throughout).
class TTntDBGridIntObj : public TDBGridIntObj {
 public:
  using TDBGridIntObj::TDBGridIntObj;
};

// The InfoPower grid's interface object: a check field counts when the dataset has it, visible
// or not; "Group~Title" labels show on two lines; the window's option changes do not reach it.
class TwwDBGridIntObj : public TDBGridIntObj {
 public:
  using TDBGridIntObj::TDBGridIntObj;
  // Fails with "TwwDBGridIntObj.GetIsNeedCheck: Not set DataSet for main Grid=\"<name>\"" without dataset.
  bool GetIsNeedCheck() override;
  void SetOptions(std::uint16_t) override {}
};

}  // namespace jvr::comunits
