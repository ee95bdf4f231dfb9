#pragma once

#include <QObject>
#include <QPointer>
#include <QToolButton>

#include "ComUnits/grid/DBGridInterface.h"

class QAction;

namespace jvr::comunits {

// For a grid over an SQL query: a 24 by 24 button in the grid's bottom-right corner,
// "<grid>_SQLFilterButton", shown while a server filter is in force and opening the window's
// filter action. It follows the dataset the grid shows; connections die with it.
class TDBGridOfQuery : public QObject {
  Q_OBJECT
 public:
  // Fails with "constructor TDBGridOfQuery.Create: AOwner = nil" or "...: Grig = nil".
  TDBGridOfQuery(QWidget* form, IDBGrid* grid, QAction* filterAction = nullptr);
  ~TDBGridOfQuery() override;

  [[nodiscard]] QToolButton* Button() const noexcept { return button_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> form_;
  IDBGrid* grid_;
  QPointer<QAction> filterAction_;
  QPointer<QToolButton> button_;
  QPointer<data::DataSet> hooked_;
  DataSetChangeCallback previous_;

  void Hook(data::DataSet* dataSet);
  void AfterOpen();
  void ShowButton();
  void HideButton();
  void Place();
};

}  // namespace jvr::comunits
