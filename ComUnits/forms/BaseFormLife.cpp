/*
 * The data windows are placed below a program-wide main window kept in a guarded static slot, so a
 * destroyed main window reads as none. Glyphs and texts come from shared tables. Closing goes
 * through FormCloseQuery and then FormClose, which saves the sort orders and the window's own
 * settings once per showing. SetBusy disables the whole window while work runs and restores the
 * focus afterwards.
 */
#include "ComUnits/forms/BaseForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/forms/BaseFormText.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/helpers/ComFunctions.h"
#include "ComUnits/sortorders/ComFormGFG.h"
#include "ComUnits/texts/ComResources.h"

// TBaseForm: glyphs and texts, showing, closing and saving the settings, the busy state, the
// maximised place, and the framework's messages.

namespace jvr::comunits {

namespace {

QPointer<QWidget>& MainFormSlot() {
  static QPointer<QWidget> form;
  return form;
}

}  // namespace

void SetApplicationMainForm(QWidget* mainForm) { MainFormSlot() = mainForm; }
QWidget* ApplicationMainForm() { return MainFormSlot(); }

QRect MaximizedPlacement(const QWidget* mainForm, const QRect& workArea) {
  // Without a main window the band starts at 500 and is 600 high.
  if (!mainForm) return QRect(workArea.left(), 500, workArea.width(), 600);
  const QRect frame = mainForm->frameGeometry();
  const int top = frame.top() + frame.height();
  // Example: a main window frame at top 0 and 120 high on a work area 1040 high gives top 120 and
  // height 920.
  return QRect(workArea.left(), top, workArea.width(), workArea.height() - top);
}

using baseform::Lang;

// --- Life ---------------------------------------------------------------------------------------------

void TBaseForm::LoadGlyphs() {
  TComBaseForm::LoadGlyphs();
  // Image index -> glyph id of the action images.
  static const int kImages[] = {1, 2, 3, 5, 6, 7, 8, 9, 4, 10, 11, 12};
  for (QAction* a : ActionList1->findChildren<QAction*>()) {
    const int image = a->property("imageIndex").toInt();
    // Image indices outside 0..11 leave the action's icon unchanged.
    if (image >= 0 && image < 12) a->setIcon(GlyphIcon(kImages[image]));
  }
  for (QAction* item : {pFind1, pSort1, pReport1, pFilter1, pFirst1, pPrev1, pNext1, pLast1, pRefresh1}) {
    // Each popup item takes the icon of the list action named like it without its last character,
    // e.g. pFind1 from pFind; with no such action the item gets none.
    QAction* action = ActionList1->findChild<QAction*>(item->objectName().chopped(1));
    if (action) item->setIcon(action->icon());
  }
}

void TBaseForm::SetTexts() {
  TComBaseForm::SetTexts();
  const std::pair<QAction*, const char*> texts[] = {
      {pFind, comres::kFind},       {pSort, comres::kSort},         {pReport, comres::kReport},
      {pFilter, comres::kFilter},   {pFirst, comres::kFirstRecord}, {pPrev, comres::kPriorRecord},
      {pNext, comres::kNextRecord}, {pLast, comres::kLastRecord},   {pRefresh, comres::kRefreshData}};
  for (const auto& [action, text] : texts) {
    // The same resource text serves as caption and tool tip.
    action->setText(text);
    action->setToolTip(text);
  }
  for (QObject* o : {static_cast<QObject*>(MainSession), ImageList1, static_cast<QObject*>(OraQuery1),
                     static_cast<QObject*>(PopupMenu1), ActionList1}) {
    // The framework's own components and actions are excluded from translation; their texts are
    // the resource strings set above.
    ExcludeFromLang(o);
  }
  for (QAction* a : PopupMenu1->actions()) ExcludeFromLang(a);
  for (QAction* a : ActionList1->findChildren<QAction*>()) ExcludeFromLang(a);
}

void TBaseForm::FormCreate() {
  TComBaseForm::FormCreate();
  // Filter buttons can be made for grids only from here on, so grids set up before FormCreate get
  // none.
  sqlFilterButtonsAllowed_ = true;
}

void TBaseForm::FormShow() {
  TComBaseForm::FormShow();
  // Reset on each show so that the next close saves the settings again.
  settingsSaved_ = false;
  for (DBGrid* grid : findChildren<DBGrid*>()) {
    IDBGrid* intf = InterfaceOf(grid);
    // The first enabled, visible grid showing the main query gets the focus.
    if (intf && mainQuery_ && intf->GetDataSet() == mainQuery_ && grid->isEnabled() && grid->isVisible()) {
      grid->setFocus();
      break;
    }
  }
}

bool TBaseForm::FormCloseQuery() {
  // canClose_ stays false while the window is being made, and the box then shows busyText_.
  if (!canClose_) ShowBox(busyText_, Lang("Закрытие окна", "Closing of the window"), 0);
  return canClose_;
}

void TBaseForm::FormClose() {
  if (!settingsSaved_) SaveSettings();
}

void TBaseForm::SaveSettings() {
  // Cleared first, so when saving throws the flag stays false and a later FormClose tries again.
  settingsSaved_ = false;
  if (!schema_.isEmpty()) {
    SortOrders orders;
    // Sort orders are saved only for a window with a schema, only when SortOrders allows it for
    // that schema, and only for qualifying datasets.
    if (orders.IsSaveOrderBy(schema_)) {
      QList<data::DataSet*> queries;
      for (data::DataSet* ds : DataSets()) {
        if (SortOrders::Qualifies(*ds)) queries << ds;
      }
      orders.SaveSortOrders(queries, schema_);
    }
  }
  SaveFormSettings();
  settingsSaved_ = true;
}

void TBaseForm::SetBusy(bool busy) {
  // Calls with the current state do nothing, so busy calls are not counted: the first
  // SetBusy(false) enables the window.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    setEnabled(false);
    return;
  }
  // Taken before enabling, through a guarded pointer because posted events may delete that widget.
  QPointer<QWidget> active = focusWidget();
  try {
    // Posted events for this window are delivered while it is still disabled; an exception from
    // them is shown as a kind-2 message and the window is enabled anyway.
    QCoreApplication::sendPostedEvents(this);
  } catch (const std::exception& e) {
    ShowKind(QString("PeekMessage: \n") + QString::fromUtf8(e.what()), 2);
  }
  setEnabled(true);
  // The remembered widget gets the focus back after the window is enabled again.
  if (active) active->setFocus();
}

void TBaseForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  TComBaseForm::closeEvent(event);
  // FormClose runs only for an accepted close, inside Guard; since done calls it too,
  // settingsSaved_ keeps the settings from being saved twice.
  if (event->isAccepted()) Guard(this, [&] { FormClose(); });
}

void TBaseForm::done(int result) {
  TComBaseForm::done(result);
  Guard(this, [&] { FormClose(); });
}

void TBaseForm::changeEvent(QEvent* event) {
  TComBaseForm::changeEvent(event);
  // On maximising, the window is moved into the band below the main window, on its own screen or
  // else the primary one.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) {
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    if (screen) setGeometry(MaximizedPlacement(ApplicationMainForm(), screen->availableGeometry()));
  }
}

// --- Messages -------------------------------------------------------------------------------------------

void TBaseForm::ShowBox(const QString& text, const QString& caption, int kind) {
  ShowMessageBoxEx(this, text, caption, kind);
}

void TBaseForm::ShowKind(const QString& text, int kind) { ShowMessageKind(this, text, kind); }

void TBaseForm::ShowError(const QString& text) { ShowBox(text, comres::kReports, 1); }

}  // namespace jvr::comunits
