/*
 * Base dialog of the family. The constructor adds a Ctrl+Del action that does nothing. FormCreate,
 * run through MakeForm, sets up every navigator and wraps every grid in an interface object whose
 * painter draws check-box columns. The interface objects are owned by gridInterfaces_, and each
 * time the window is shown its tool bars are tidied.
 */
#include "ComUnits/forms/JvrBaseForm.h"

#include <QAction>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/GridCellPainter.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBGridIntObj.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/ToolBarSeparators.h"

namespace jvr::comunits {

TJvrBaseForm::TJvrBaseForm(QWidget* parent) : QDialog(parent) {
  setObjectName("JvrBaseForm");
  actCtrlDelBlock = MakeFormAction(this, "actCtrlDelBlock", {}, QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                   [this] { actCtrlDelBlockExecute(); });
}

TJvrBaseForm::~TJvrBaseForm() = default;

void TJvrBaseForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  KeepToolBarsTidy(*this);
}

void TJvrBaseForm::FormCreate() {
  SetupNavigators(this);
  SetupGrids();
}

void TJvrBaseForm::SetupNavigators(QObject* root) {
  if (!root) return;
  // findChildren searches recursively, so navigators inside nested panels are included too.
  for (DBNavigator* navigator : root->findChildren<DBNavigator*>()) {
    SetNavigatorGlyphs(*navigator);
    SetNavigatorHints(*navigator);
    // The navigator's delete goes to the same empty handler as Ctrl+Del, so it removes no row.
    navigator->SetDeleteHandler([this] { actCtrlDelBlockExecute(); });
  }
}

void TJvrBaseForm::SetNavigatorGlyphs(DBNavigator& navigator) { navigator.LoadGlyphs(); }

void TJvrBaseForm::SetNavigatorHints(DBNavigator& navigator) {
  const DialogTextTable& t = DialogTexts();
  // First to last, five empty hints (insert to cancel), refresh.
  navigator.SetHints({Q(t.firstRec), Q(t.priorRec), Q(t.nextRec), Q(t.lastRec), {}, {}, {}, {}, {}, Q(t.refreshData)});
}

std::unique_ptr<TGridInterfaced> TJvrBaseForm::AssignGridInterface(DBGrid* grid) {
  return std::make_unique<TDBGridIntObj>(grid);
}

void TJvrBaseForm::SetupGrids() {
  for (DBGrid* grid : findChildren<DBGrid*>()) {
    // Grids that already have an interface are skipped, so running FormCreate again adds no second
    // interface for the same grid.
    if (gridInterfaces_.Find(grid)) continue;
    std::unique_ptr<TGridInterfaced> object = AssignGridInterface(grid);
    // An override may return nullptr to leave a grid without an interface or a painter.
    if (!object) continue;
    // The Unicode interface is tested first and gets the painter that includes "RCHECK"; a plain
    // interface gets the plain painter unless it is a TwwDBGridIntObj, which gets no painter from
    // the form.
    auto* tnt = dynamic_cast<TTntDBGridIntObj*>(object.get());
    auto* plain = dynamic_cast<TDBGridIntObj*>(object.get());
    if (tnt) {
      tnt->SetOnDrawCell([this](IDBGrid& g, QPainter& p, const QStyleOptionViewItem& s, const QRect& r, GridField f) {
        return DrawTntGridCell(g, p, s, r, f);
      });
    } else if (plain && !dynamic_cast<TwwDBGridIntObj*>(plain)) {
      plain->SetOnDrawCell([this](IDBGrid& g, QPainter& p, const QStyleOptionViewItem& s, const QRect& r, GridField f) {
        return DrawDBGridCell(g, p, s, r, f);
      });
    }
    // The list takes ownership of the interface; it is a member, so the interface lives as long as
    // the form.
    gridInterfaces_.Add(std::move(object));
  }
}

bool TJvrBaseForm::DrawDBGridCell(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state,
                                  const QRect& rect, GridField field) {
  // Field names are compared exactly, in upper case as written here.
  return PaintGridCell(grid, painter, state, rect, field, {"ISVISIBLE", "ISUPDATE"});
}

bool TJvrBaseForm::DrawTntGridCell(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state,
                                   const QRect& rect, GridField field) {
  return PaintGridCell(grid, painter, state, rect, field, {"ISVISIBLE", "ISUPDATE", "RCHECK"});
}

}  // namespace jvr::comunits
