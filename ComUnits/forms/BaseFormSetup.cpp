/*
 * Each kind of component the set-up pass meets gets its own function: queries the default delete
 * guard, edits colours or a key beep, tool bars a fixed place, navigators glyphs and hints, and
 * grids an interface object owned by gridInterfaces_. SettDBGrid builds that interface, adjusts
 * the grid and installs the draw, key and click handlers the grid lacks. Through PrepareForGrid it
 * registers the dataset for counting, test-prepares its SQL and adds a filter button. Dynamic
 * properties on a dataset mark handlers already connected, so repeated set-up connects nothing
 * twice.
 */
#include "ComUnits/forms/BaseForm.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QToolBar>

#include "ComUnits/counts/ChkCount.h"
#include "ComUnits/counts/DBGridOfQuery.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/forms/BaseFormText.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBGridIntObj.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/griddialogs/Gridmesk.h"
#include "ComUnits/helpers/ComFunctions.h"
#include "ComUnits/texts/ComResources.h"

// TBaseForm: the set-up of each kind of component (queries, edits, tool bars, navigators, grids).

namespace jvr::comunits {

using baseform::Lang;

// --- Set-up of components -----------------------------------------------------------------------

void TBaseForm::SetDefaultBeforeDelete(data::DataSet* query) {
  // The property marks the dataset as wired, so a second call on the same query connects nothing
  // more; beforeDelete then reaches the virtual DataSetBeforeDelete.
  if (query->property("beforeDeleteSet").toBool()) return;
  query->setProperty("beforeDeleteSet", true);
  connect(query, &data::DataSet::beforeDelete, this, [this, query](bool* abort) { DataSetBeforeDelete(query, abort); });
}

void TBaseForm::DataSetBeforeDelete(data::DataSet*, bool* abort) { *abort = true; }

void TBaseForm::SettEdit(QLineEdit* edit) {
  // A disabled edit shows its base in the button colour; only an enabled read-only edit gets the
  // beep filter.
  if (!edit->isEnabled()) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    edit->setPalette(p);
  } else if (edit->isReadOnly()) {
    edit->installEventFilter(this);
  }
}

bool TBaseForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // The key press is not consumed here: the base filter still decides, so the beep only signals
    // the refusal.
    if (edit && edit->isReadOnly()) Beep();
  }
  return TComBaseForm::eventFilter(watched, event);
}

void TBaseForm::SettToolBar(QToolBar* toolBar) {
  toolBar->setFloatable(false);
  toolBar->setMovable(false);
}

void TBaseForm::SettNavigator(DBNavigator* navigator) {
  navigator->LoadGlyphs();
  SetNavigatorHints(navigator);
  ExcludeFromLang(navigator);
}

void TBaseForm::SetNavigatorHints(DBNavigator* navigator) {
  navigator->SetHints({comres::kFirstRecord, comres::kPriorRecord, comres::kNextRecord, comres::kLastRecord,
                       comres::kAdd, comres::kDelete, comres::kEdit, comres::kSave, comres::kCancel,
                       comres::kRefreshData});
}

void TBaseForm::FillFilterItems(QStringList& items) { items << comres::kAll << comres::kAll; }

void TBaseForm::DynamicAssignGridIntClass(DBGrid* grid, GridIntClass& cls) {
  // Every grid gets the TDBGridIntObj class; only a null grid falls back to TGridInterfaced. A
  // window overrides this to choose another class.
  cls = grid ? GridIntClass::TDBGridIntObj : GridIntClass::TGridInterfaced;
}

void TBaseForm::AssignInterfacedClass(DBGrid* grid, GridIntClass& cls) {
  DynamicAssignGridIntClass(grid, cls);
  // The error is shown only when an override left TGridInterfaced for a grid whose gridClass
  // property names TwwDBGrid (any case); the interface is still made.
  if (cls == GridIntClass::TGridInterfaced && grid &&
      grid->property("gridClass").toString().compare("TwwDBGrid", Qt::CaseInsensitive) == 0) {
    ShowError(Lang(QString("TBaseForm.AssignInterfacedClass: Класс интерфейса для компонента \"%1\" не определен.\n"
                           "Переопределите процедуру TBaseForm.DynamicAssignGridIntClass")
                       .arg(grid->objectName())
                       .toStdString(),
                   QString("TBaseForm.AssignInterfacedClass: The class of the interface for the component \"%1\" is "
                           "not defined.\nReassign TBaseForm.DynamicAssignGridIntClass procedure!")
                       .arg(grid->objectName())
                       .toStdString()));
  }
}

IDBGrid* TBaseForm::CreateGridInterface(DBGrid* grid) {
  GridIntClass cls = GridIntClass::None;
  AssignInterfacedClass(grid, cls);
  std::unique_ptr<TGridInterfaced> object;
  switch (cls) {
    case GridIntClass::None:
      // None makes no interface and stores nothing, so SettDBGrid leaves the grid alone.
      return nullptr;
    case GridIntClass::TGridInterfaced:
      object = std::make_unique<TGridInterfaced>(grid);
      break;
    case GridIntClass::TDBGridIntObj:
      object = std::make_unique<TDBGridIntObj>(grid);
      break;
    case GridIntClass::TTntDBGridIntObj:
      object = std::make_unique<TTntDBGridIntObj>(grid);
      break;
    case GridIntClass::TwwDBGridIntObj:
      object = std::make_unique<TwwDBGridIntObj>(grid);
      break;
  }
  // gridInterfaces_ owns the object; the returned pointer is its last item, the one just added.
  gridInterfaces_.Add(std::move(object));
  return gridInterfaces_.GetItem(gridInterfaces_.Count() - 1);
}

void TBaseForm::SettDBGrid(DBGrid* grid) {
  IDBGrid* intf = CreateGridInterface(grid);
  if (!intf) return;
  try {
    // Editing and tabbing are removed and the selection stays shown, other option bits kept: e.g.
    // dgEditing | dgTabs becomes dgAlwaysShowSelection alone.
    intf->SetOptions(static_cast<std::uint16_t>((intf->GetOptions() & ~(dgEditing | dgTabs)) | dgAlwaysShowSelection));
    intf->SetCheckFieldName(checkFieldName_);
    // The font loses bold, italic, underline and strike-out; family and size stay.
    QFont f = grid->font();
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    grid->setFont(f);
    DrawCellCallback draw;
    intf->GetOnDrawCell(draw);
    // Handlers the grid already has are kept; the window's draw, key and click handlers are added
    // only where none is set.
    if (!draw) {
      intf->SetOnDrawCell([this](IDBGrid& g, QPainter& p, const QStyleOptionViewItem& s, const QRect& r, GridField fl) {
        return DrawGridCell(g, p, s, r, fl);
      });
    }
    PrepareForGrid(*intf);
    // Key and click handlers are installed only for a grid whose dataset shows a check field.
    if (intf->GetIsNeedCheck()) {
      data::DataSet* ds = intf->GetDataSet();
      const int check = ds->FieldIndex(checkFieldName_);
      // The check column is narrowed to 7 when its label is the to-report text.
      if (check >= 0 && ds->Field(check).label == comres::kToReport) ds->Field(check).width = 7;
      KeyDownHandler key;
      intf->GetOnKeyDown(key);
      if (!key) {
        intf->SetOnKeyDown(
            [this](IDBGrid& g, int& k, Qt::KeyboardModifiers m) { Guard(this, [&] { GridKeyDown(g, k, m); }); });
      }
      CellClickCallback click;
      intf->GetOnCellClick(click);
      if (!click) {
        intf->SetOnCellClick([this](IDBGrid& g, GridField fl) { Guard(this, [&] { GridCellClick(g, fl); }); });
      }
    }
    if (data::DataSet* ds = intf->GetDataSet()) WatchForActionUpdate(ds);
    SetFieldTags(intf->GetDataSet());
  } catch (...) {
    SetFieldTags(intf->GetDataSet());
    throw;
  }
}

void TBaseForm::PrepareForGrid(IDBGrid& intf) {
  data::DataSet* ds = intf.GetDataSet();
  if (!ds) return;
  // A dataset shown by several grids is registered once in counts_.
  if (counts_ && !counts_->Find(ds)) counts_->Add(ds);
  // Routines get no test prepare and no filter button.
  if (ds->IsRoutine()) return;
  // An open or prepared dataset counts as plain SQL without a test.
  const bool wasPrepared = ds->Prepared() || ds->IsActive();
  bool plainSql = wasPrepared;
  if (!wasPrepared) {
    try {
      // The prepare only tests the SQL; a dataset prepared here is unprepared again, so it ends in
      // its former state.
      ds->Prepare();
      plainSql = true;
    } catch (const std::exception& e) {
      // A failed prepare is shown as an error and leaves the grid without a filter button.
      ShowKind(PrepareErrorText(*ds, QString::fromUtf8(e.what())), 1);
    }
    if (ds->Prepared()) ds->Unprepare();
  }
  // Each filter button ties the grid interface to pFilter and is owned by the window; none is made
  // before FormCreate.
  if (plainSql && sqlFilterButtonsAllowed_) {
    sqlFilterButtons_.push_back(std::make_unique<TDBGridOfQuery>(this, &intf, pFilter));
  }
}

QString TBaseForm::DescribeDataSet(const data::DataSet& query) {
  QString text = Lang("компонент: \"", "component: \"") + query.objectName() + "\"\n\nSQL:\n\n" + query.Sql();
  // Macros, when present, follow the SQL as name = value lines.
  if (!query.Macros().empty()) {
    text += "\n" + Lang("макросы:", "macros:") + "\n";
    for (const data::Macro& m : query.Macros()) text += "\n" + m.name + " = " + m.value;
  }
  return text;
}

QString TBaseForm::PrepareErrorText(const data::DataSet& query, const QString& message) const {
  QString text = "\"" + query.objectName().toUpper() + "\"\n\n" +
                 Lang("TBaseForm.SettDBGrid: Ошибка исполнения: ", "TBaseForm.SettDBGrid: Error of  executing: ") +
                 objectName() + "." + query.objectName() + ".Prepare:\n\n" + message.trimmed() + "\n\n" +
                 Lang("Возможные причины ошибки:", "Possible reasons of error:") + "\n1 - " +
                 Lang("Таблица или просмотр не существует;", "Table or view does not exist; ") +
                 Lang("Неверно выбрана база данных;", "Data base is not correctly selected; ");
  // The rest of the likely causes, and the component, SQL and macros, are added only in SQL debug
  // mode.
  if (IsSQLDebug()) {
    text += "\n" +
            Lang(
                "2 - Права пользователя на соответствующие таблицы или просмотры БД не определены;\r\n"
                "3 - Некорректный SQL текст:\r\n"
                "   а) Схема для порсмотра или таблицы не определена;\r\n"
                "   б) Макросы не определены (пререкройте процедуру \"PrepareQueryMacros\" );",
                "2 - The user rights for DB tables or views is not defined;\r\n"
                "3 - The incorrect SQL text:\r\n"
                "   a) The scheme for table or view is not defined;\r\n"
                "   b) The macro is not defined (Reassign \"PrepareQueryMacros\" procedure);") +
            "\n\n---debug" + QString(100, '-') + "\n\n" + DescribeDataSet(query);
  }
  return text;
}

void TBaseForm::CheckGridHints() {
  QString names;
  for (DBGrid* grid : findChildren<DBGrid*>()) {
    // The grid's tool tip is passed to the find, sort, filter and report dialogs, so every
    // interfaced grid without one is listed in a single warning box.
    if (gridInterfaces_.Find(grid) && grid->toolTip().isEmpty()) names += grid->objectName() + "\n";
  }
  if (!names.isEmpty()) {
    ShowBox(names,
            objectName() + ":" +
                Lang("У компонента TGrid не назначено свойство \"Hint\"", "For grid is not assigned property \"Hint\""),
            2);
  }
}

void TBaseForm::SetFieldTags(data::DataSet* dataSet) { comunits::SetFieldTags(dataSet); }

void TBaseForm::WatchForActionUpdate(data::DataSet* dataSet) {
  // The property holds the watching window, so the signals are connected once per dataset and
  // window; another window overwrites the mark and connects its own.
  if (dataSet->property("watchedByForm").value<QObject*>() == this) return;
  dataSet->setProperty("watchedByForm", QVariant::fromValue<QObject*>(this));
  for (auto signal : {&data::DataSet::afterOpen, &data::DataSet::afterClose, &data::DataSet::rowsReset,
                      &data::DataSet::afterDelete, &data::DataSet::afterPost}) {
    // Opening, closing, reloading, deleting and posting each rerun ActionList1Update, which shows
    // or hides find and report.
    connect(dataSet, signal, this, &TBaseForm::ActionList1Update);
  }
}

}  // namespace jvr::comunits
