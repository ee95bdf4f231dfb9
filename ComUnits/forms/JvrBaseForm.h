#pragma once

#include <memory>

#include <QDialog>

#include "ComUnits/grid/DBGridInterface.h"

class QAction;

namespace jvr::comunits {

class DBNavigator;

// The base of the dialog family: windows that work directly on the datasets of the program's
// main data module. It blocks Ctrl+Del and the navigators' delete (neither removes a row), and sets
// up its grids and navigators once, in FormCreate:
//   - every navigator gets the framework's glyphs and hints;
//   - every grid gets an interface object (AssignGridInterface says which kind) and the form's
//     painter: the columns "ISVISIBLE" and "ISUPDATE" as check boxes, on a Unicode grid
//     (TTntDBGridIntObj) also "RCHECK"; names compare exactly.
// The mouse wheel moves a grid's dataset by one row (the grid's own rule: nothing without an open
// dataset).
class TJvrBaseForm : public QDialog {
  Q_OBJECT
 public:
  explicit TJvrBaseForm(QWidget* parent = nullptr);
  ~TJvrBaseForm() override;

  // The creation step (MakeForm runs it): FormCreate.
  virtual void RunCreateHooks() { FormCreate(); }

  // Set-up of the form: navigators, grid interfaces and painters. Descendants' FormCreate call it first.
  virtual void FormCreate();
  // Does nothing, so that Ctrl+Del never reaches a grid.
  void actCtrlDelBlockExecute() {}

  // Every navigator under `root` (any depth) gets glyphs, hints and the blocked delete.
  void SetupNavigators(QObject* root);
  static void SetNavigatorGlyphs(DBNavigator& navigator);
  static void SetNavigatorHints(DBNavigator& navigator);

  // The interface object a grid of this window gets; a plain grid's by default. Windows whose
  // grid is a Unicode grid answer TTntDBGridIntObj for it.
  [[nodiscard]] virtual std::unique_ptr<TGridInterfaced> AssignGridInterface(DBGrid* grid);
  // The interface of a grid set up by FormCreate; nullptr for any other widget.
  [[nodiscard]] IDBGrid* GridInterface(const QWidget* grid) const { return gridInterfaces_.Find(grid); }

  // The painters: the plain grid's and the Unicode grid's. Answer true when they drew the cell.
  bool DrawDBGridCell(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state, const QRect& rect,
                      GridField field);
  bool DrawTntGridCell(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state, const QRect& rect,
                       GridField field);

  QAction* actCtrlDelBlock;

 protected:
  // Keeps the window's tool bars free of separators with no button beside them.
  void showEvent(QShowEvent* event) override;

 private:
  TDBIntList gridInterfaces_;

  void SetupGrids();
};

}  // namespace jvr::comunits
