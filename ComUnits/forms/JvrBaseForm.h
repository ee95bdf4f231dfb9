#pragma once

#include <QDialog>

class QAction;

namespace jvr {

// The base of the dialog family: windows that work directly on the datasets of the program's
// main data module. It blocks Ctrl+Del (a grid would delete its current row) and sets up its
// grids and navigators once, in FormCreate.
class TJvrBaseForm : public QDialog {
  Q_OBJECT
 public:
  explicit TJvrBaseForm(QWidget* parent = nullptr);

  // The creation step (MakeForm runs it): FormCreate.
  virtual void RunCreateHooks() { FormCreate(); }

  // Set-up of the form: navigators, grid painters and wheels. Descendants' FormCreate call it first.
  virtual void FormCreate();
  // Does nothing, so that Ctrl+Del never reaches a grid.
  void actCtrlDelBlockExecute() {}

  QAction* actCtrlDelBlock;
};

}  // namespace jvr
