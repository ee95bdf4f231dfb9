/*
 * Puts a filter button over a grid whose dataset has a server filter. The constructor chains
 * itself into the grid's dataset-change callback, and Hook connects the open and close signals of
 * the dataset the grid shows. AfterOpen decides whether the button shows, and the event filter
 * keeps the button in the corner when the grid is resized. The button has no parent while hidden
 * and is reparented to the grid when shown.
 */
#include "ComUnits/counts/DBGridOfQuery.h"

#include <stdexcept>

#include <QAction>
#include <QEvent>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/grid/DBGrid.h"

namespace jvr::comunits {

TDBGridOfQuery::TDBGridOfQuery(QWidget* form, IDBGrid* grid, QAction* filterAction)
    : QObject(form), form_(form), grid_(grid), filterAction_(filterAction) {
  if (!form) throw std::invalid_argument("constructor TDBGridOfQuery.Create: AOwner = nil");
  if (!grid || !grid->GetGrid()) throw std::invalid_argument("constructor TDBGridOfQuery.Create: Grig = nil");
  DBGrid* view = grid->GetGrid();
  // The button is created without a parent; the destructor deletes it, and QPointer turns null if
  // the grid deleted it first while it was shown.
  button_ = new QToolButton;
  button_->setObjectName(view->objectName() + "_SQLFilterButton");
  button_->hide();
  connect(button_, &QToolButton::clicked, this, [this] {
    DBGrid* v = grid_->GetGrid();
    // A disabled grid, or one that takes no focus, ignores the click; otherwise focus moves to the
    // grid before the action is triggered.
    if (v && v->isEnabled() && v->focusPolicy() != Qt::NoFocus) {
      v->setFocus();
      if (filterAction_) filterAction_->trigger();
    }
  });
  view->installEventFilter(this);
  // The grid's earlier callback is kept, called after Hook on every change and put back by the
  // destructor.
  grid->GetOnDataSetChange(previous_);
  grid->SetOnDataSetChange([this](IDBGrid& g, data::DataSet* ds) {
    Hook(ds);
    if (previous_) previous_(g, ds);
  });
  Hook(grid->GetDataSet());
}

TDBGridOfQuery::~TDBGridOfQuery() {
  if (grid_ && grid_->GetGrid()) grid_->SetOnDataSetChange(previous_);
  delete button_;
}

void TDBGridOfQuery::Hook(data::DataSet* dataSet) {
  // Only this object's connections to the old dataset are dropped.
  if (hooked_) disconnect(hooked_, nullptr, this, nullptr);
  hooked_ = dataSet;
  if (!dataSet) return;
  connect(dataSet, &data::DataSet::afterOpen, this, &TDBGridOfQuery::AfterOpen);
  connect(dataSet, &data::DataSet::afterClose, this, &TDBGridOfQuery::HideButton);
  // A dataset that is already open has passed its afterOpen signal, so the button state is set at
  // once.
  if (dataSet->IsActive()) AfterOpen();
}

void TDBGridOfQuery::AfterOpen() {
  if (hooked_ && !hooked_->IsRoutine() && hooked_->HasServerFilter())
    ShowButton();
  else
    HideButton();
}

void TDBGridOfQuery::ShowButton() {
  DBGrid* view = grid_->GetGrid();
  if (!view || !button_) return;
  button_->setParent(view);
  // The hint is the grid's tooltip in quotes, followed by the action's tooltip when an action is
  // given.
  QString hint = " \"" + view->toolTip() + "\"";
  if (filterAction_) hint += " " + filterAction_->toolTip();
  button_->setToolTip(hint);
  if (filterAction_ && !filterAction_->icon().isNull())
    button_->setIcon(filterAction_->icon());
  else
    button_->setText("F");
  Place();
  button_->show();
  button_->raise();
}

void TDBGridOfQuery::HideButton() {
  if (!button_) return;
  button_->hide();
  // A hidden button is detached from the grid, so its lifetime stays with this object.
  button_->setParent(nullptr);
}

void TDBGridOfQuery::Place() {
  DBGrid* view = grid_->GetGrid();
  // For example, a 400 by 300 grid puts the button at (376, 276).
  if (view && button_) button_->setGeometry(view->width() - 24, view->height() - 24, 24, 24);
}

bool TDBGridOfQuery::eventFilter(QObject* watched, QEvent* event) {
  // Only a resize of the grid that currently holds the button moves it; the event is still passed
  // on.
  if (event->type() == QEvent::Resize && button_ && button_->parent() == watched) Place();
  return QObject::eventFilter(watched, event);
}

}  // namespace jvr::comunits
