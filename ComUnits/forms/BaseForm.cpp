#include "ComUnits/forms/BaseForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolBar>
#include <QWindow>

#include "ComUnits/counts/ChkCount.h"
#include "ComUnits/counts/DBGridOfQuery.h"
#include "ComUnits/counts/ScrollComponents.h"
#include "ComUnits/data/CheckMark.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/forms/GridCellPainter.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBGridIntObj.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/griddialogs/Gridmesk.h"
#include "ComUnits/helpers/ComFunctions.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "ComUnits/sortorders/ComFormGFG.h"
#include "ComUnits/texts/ComResources.h"
#include "ComUnits/texts/UILanguage.h"

namespace jvr::comunits {

namespace {

QString Lang(std::string_view russian, std::string_view english) {
  return QString::fromStdString(comres::ChooseLangText(russian, english));
}

QPointer<QWidget>& MainFormSlot() {
  static QPointer<QWidget> form;
  return form;
}

// Restores a dataset's controls when the block ends, also after an exception.
class ControlsDisabled {
 public:
  explicit ControlsDisabled(data::DataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
  ~ControlsDisabled() { dataSet_.EnableControls(); }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

 private:
  data::DataSet& dataSet_;
};

}  // namespace

void SetApplicationMainForm(QWidget* mainForm) { MainFormSlot() = mainForm; }
QWidget* ApplicationMainForm() { return MainFormSlot(); }

QRect MaximizedPlacement(const QWidget* mainForm, const QRect& workArea) {
  if (!mainForm) return QRect(workArea.left(), 500, workArea.width(), 600);
  const QRect frame = mainForm->frameGeometry();
  const int top = frame.top() + frame.height();
  return QRect(workArea.left(), top, workArea.width(), workArea.height() - top);
}

// --- Construction --------------------------------------------------------------------------------

TBaseForm::TBaseForm(QWidget* owner, const QString& schema, db::Session* session, const QString& mode)
    : TComBaseForm(owner), mode_(mode), session_(session), schema_(schema.trimmed()) {
  setObjectName("BaseForm");
  busyText_ = Lang("TBaseForm.Create: Приложение занято", "TBaseForm.Create: The application occupied");
  // An empty schema is never taken from the session: fSetShema refuses it when the session is given.
  assign_ = session_ != nullptr;

  MainSession = new FormSession(this);
  OraQuery1 = new data::DataSet(this);
  OraQuery1->setObjectName("OraQuery1");
  OraQuery1->SetSql("SELECT * FROM &shema\n&ORDER &FIELD");
  OraQuery1->SetMacro("shema", "");
  OraQuery1->SetMacro("ORDER", "ORDER BY");
  OraQuery1->SetMacro("FIELD", "ID");
  OraQuery1->SetKeyFields("ID");
  ImageList1 = new QObject(this);
  ImageList1->setObjectName("ImageList1");

  ActionList1 = new QObject(this);
  ActionList1->setObjectName("ActionList1");
  EmptyAction = MakeAction("EmptyAction", -1, QKeySequence(Qt::CTRL | Qt::Key_Delete));
  EmptyAction1 = MakeAction("EmptyAction1", -1, {});
  pFind = MakeAction("pFind", 0, QKeySequence(Qt::CTRL | Qt::Key_F));
  pSort = MakeAction("pSort", 1, QKeySequence(Qt::CTRL | Qt::Key_S));
  pReport = MakeAction("pReport", 2, QKeySequence(Qt::CTRL | Qt::Key_R));
  pFilter = MakeAction("pFilter", 8, QKeySequence(Qt::CTRL | Qt::Key_A));
  pFirst = MakeAction("pFirst", 3, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
  pPrev = MakeAction("pPrev", 4, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
  pNext = MakeAction("pNext", 5, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
  pLast = MakeAction("pLast", 6, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
  pRefresh = MakeAction("pRefresh", 7, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));

  const auto guarded = [this](auto body) { return [this, body] { Guard(this, [&] { (this->*body)(); }); }; };
  connect(pFind, &QAction::triggered, this, guarded(&TBaseForm::DoFind));
  connect(pSort, &QAction::triggered, this, guarded(&TBaseForm::DoSort));
  connect(pReport, &QAction::triggered, this, guarded(&TBaseForm::DoReport));
  connect(pFilter, &QAction::triggered, this, guarded(&TBaseForm::DoFilter));
  connect(pFirst, &QAction::triggered, this, [this] { NavigateActive([](data::DataSet& d) { d.First(); }); });
  connect(pPrev, &QAction::triggered, this, [this] { NavigateActive([](data::DataSet& d) { d.Prior(); }); });
  connect(pNext, &QAction::triggered, this, [this] { NavigateActive([](data::DataSet& d) { d.Next(); }); });
  connect(pLast, &QAction::triggered, this, [this] { NavigateActive([](data::DataSet& d) { d.Last(); }); });
  connect(pRefresh, &QAction::triggered, this, [this] { NavigateActive([](data::DataSet& d) { d.Refresh(); }); });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  const auto item = [this](const char* name, QAction* action) {
    auto* a = PopupMenu1->addAction(action->icon(), action->text());
    a->setObjectName(name);
    a->setShortcut(action->shortcut());
    connect(a, &QAction::triggered, action, &QAction::trigger);
    connect(action, &QAction::changed, a, [a, action] {
      a->setText(action->text());
      a->setVisible(action->isVisible() && a->property("shown").toBool());
      a->setEnabled(action->isEnabled());
    });
    a->setProperty("shown", true);
    return a;
  };
  pFind1 = item("pFind1", pFind);
  pSort1 = item("pSort1", pSort);
  pReport1 = item("pReport1", pReport);
  pFilter1 = item("pFilter1", pFilter);
  N1 = PopupMenu1->addSeparator();
  N1->setObjectName("N1");
  pFirst1 = item("pFirst1", pFirst);
  pPrev1 = item("pPrev1", pPrev);
  pNext1 = item("pNext1", pNext);
  pLast1 = item("pLast1", pLast);
  pRefresh1 = item("pRefresh1", pRefresh);
  connect(qApp, &QApplication::focusChanged, this, [this] { ActionList1Update(); });
}

TBaseForm::~TBaseForm() {
  if (constructed_ && !settingsSaved_) {
    Guard(nullptr, [&] { SaveSettings(); });
  }
  sqlFilterButtons_.clear();
  counts_.reset();
  scrollList_.reset();
}

QAction* TBaseForm::MakeAction(const char* name, int image, const QKeySequence& shortcut) {
  auto* a = new QAction(ActionList1);
  a->setObjectName(name);
  a->setProperty("imageIndex", image);
  if (!shortcut.isEmpty()) {
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  addAction(a);
  return a;
}

void TBaseForm::RunCreateHooks() {
  canClose_ = false;
  PrepareForm();
  const std::vector<data::DataSet*> before = DataSets();
  FormCreate();
  std::vector<data::DataSet*> added;
  for (data::DataSet* ds : DataSets()) {
    if (std::find(before.begin(), before.end(), ds) == before.end()) added.push_back(ds);
  }
  if (!added.empty()) {
    AssignSessionAndSchema(added);
    RegisterLateComponents();
  }
  LoadGlyphs();
  SetTexts();
  SetupComponents();
  constructed_ = true;
  canClose_ = true;
}

std::vector<data::DataSet*> TBaseForm::DataSets() const {
  std::vector<data::DataSet*> out;
  for (data::DataSet* ds : findChildren<data::DataSet*>()) out.push_back(ds);
  return out;
}

void TBaseForm::AssignSessionAndSchema(const std::vector<data::DataSet*>& datasets) {
  for (data::DataSet* ds : datasets) {
    ds->SetNoSessionReport(this, [this] { return AnotherBeforeConnect(); });
  }
  if (!assign_) return;
  for (data::DataSet* ds : datasets) ds->SetSession(session_);
  if (schema_.isEmpty()) fSetShema(this, schema_);  // raises: a window is never made without schema
  for (data::DataSet* ds : datasets) fSetShemaComponent(ds, schema_);
}

void TBaseForm::PrepareForm() {
  settingsSaved_ = false;
  std::string error;
  if (!FillAccess(error) && !error.empty()) throw std::runtime_error(error);
  counts_ = std::make_unique<TChkStateList>([this](data::DataSet* ds) { return FindGridOfDataSet(ds); }, this);
  counts_->SetChangeEvent([this](data::DataSet* ds, int state) { CountChanged(ds, state); });
  scrollList_ = std::make_unique<TScrollComponentList>(this);
  (void)scrollList_->ComponentsOf(&data::DataSet::staticMetaObject);
  checkFieldName_ = "RCHECK";
  SetMainQuery(OraQuery1);
  AssignSessionAndSchema(DataSets());
}

void TBaseForm::RegisterLateComponents() {
  if (!scrollList_) return;
  TScrollComponent& queries = scrollList_->ComponentsOf(&data::DataSet::staticMetaObject);
  std::vector<QObject*> known;
  for (int i = 0; i < queries.Count(); ++i) known.push_back(queries.Items(i));
  scrollList_->Rescan();
  for (int i = 0; i < queries.Count(); ++i) {
    QObject* q = queries.Items(i);
    if (std::find(known.begin(), known.end(), q) != known.end()) continue;
    auto* ds = static_cast<data::DataSet*>(q);
    for (const data::Macro& m : ds->Macros()) PrepareQueryMacros(ds, m);
  }
}

void TBaseForm::SetupComponents() {
  const qsizetype count = findChildren<QObject*>().size();
  BeforeSetupComponents();
  if (findChildren<QObject*>().size() > count) {
    AssignSessionAndSchema(DataSets());
    RegisterLateComponents();
  }
  if (DebugIniExists()) CheckGridHints();
  for (data::DataSet* ds : DataSets()) {
    const std::vector<data::Macro> macros = ds->Macros();
    for (const data::Macro& m : macros) PrepareQueryMacros(ds, m);
  }
  SubscribeSetup();
  scrollList_->Scroll();
  UnsubscribeSetup();
}

void TBaseForm::SubscribeSetup() {
  TScrollComponentList& list = *scrollList_;
  list.Subscribe(&data::DataSet::staticMetaObject, {"SetDefaultBeforeDelete", [this](QObject* c) {
                                                      SetDefaultBeforeDelete(static_cast<data::DataSet*>(c));
                                                    }});
  if (!schema_.isEmpty() && SortOrders().IsSaveOrderBy(schema_)) {
    list.Subscribe(&data::DataSet::staticMetaObject, {"RestoreSortOrder", [this](QObject* c) {
                                                        auto* ds = static_cast<data::DataSet*>(c);
                                                        if (!SortOrders::Qualifies(*ds)) return;
                                                        SortOrders().RestoreSortOrder(
                                                            *ds, schema_, [this](const QString& m) { ShowKind(m, 0); });
                                                      }});
  }
  list.Subscribe(&DBGrid::staticMetaObject,
                 {"SettDBGrid", [this](QObject* c) { SettDBGrid(static_cast<DBGrid*>(c)); }});
  list.Subscribe(&QToolBar::staticMetaObject,
                 {"SettToolBar", [this](QObject* c) { SettToolBar(static_cast<QToolBar*>(c)); }});
  list.Subscribe(&DBNavigator::staticMetaObject,
                 {"SettNavigator", [this](QObject* c) { SettNavigator(static_cast<DBNavigator*>(c)); }});
  list.Subscribe(&QLabel::staticMetaObject, {"SettLabel", [this](QObject* c) { SettLabel(static_cast<QLabel*>(c)); }});
  list.Subscribe(&QLineEdit::staticMetaObject,
                 {"SettEdit", [this](QObject* c) { SettEdit(static_cast<QLineEdit*>(c)); }});
}

void TBaseForm::UnsubscribeSetup() {
  TScrollComponentList& list = *scrollList_;
  list.Unsubscribe(&data::DataSet::staticMetaObject, "SetDefaultBeforeDelete");
  list.Unsubscribe(&data::DataSet::staticMetaObject, "RestoreSortOrder");
  list.Unsubscribe(&DBGrid::staticMetaObject, "SettDBGrid");
  list.Unsubscribe(&QToolBar::staticMetaObject, "SettToolBar");
  list.Unsubscribe(&DBNavigator::staticMetaObject, "SettNavigator");
  list.Unsubscribe(&QLabel::staticMetaObject, "SettLabel");
  list.Unsubscribe(&QLineEdit::staticMetaObject, "SettEdit");
}

bool TBaseForm::FillAccess(std::string& ErrorText) {
  InitAccessList();
  return comunits::FillAccess(mode_.toStdString(), accessList_, ErrorText,
                              [this](const std::string& text) { ShowError(QString::fromStdString(text)); });
}

// --- Session, schema, main query -----------------------------------------------------------------

db::Session* TBaseForm::GetSession() {
  if (!session_) {
    ShowKind(Lang("TBaseForm.GetSession: Сессия не определена!", "TBaseForm.GetSession: Session is not defined!"), 1);
  }
  return session_;
}

QString TBaseForm::GetShema() {
  if (schema_.isEmpty()) {
    ShowKind(Lang("TBaseForm.GetShema: Схема не определена!", "TBaseForm.GetShema: Scheme is not defined!"), 1);
  }
  return schema_;
}

void TBaseForm::SetShema(const QString& schema) {
  const QString trimmed = schema.trimmed();
  fSetShema(this, trimmed);  // an empty schema raises here
  schema_ = trimmed;
}

void TBaseForm::SetSession(db::Session* session) {
  session_ = session;
  fSetSession(this, session);
}

void TBaseForm::SetMainQuery(data::DataSet* query) {
  if (query == mainQuery_) return;
  MainQueryChanging(query);
  mainQuery_ = query;
  if (counts_ && query) {
    if (!counts_->Find(query)) counts_->Add(query);
    counts_->Activate(query);
  }
}

QString TBaseForm::AnotherBeforeConnect() const {
  QString text;
  for (data::DataSet* ds : findChildren<data::DataSet*>()) {
    if (!ds->GetSession()) text += ds->objectName() + "\n";
  }
  const QString form = objectName();
  const QString russian =
      QString("ВНИМАНИЕ: %1. Прошел лишний коннект (TOraSession = %2, Server = %3),\nдля наборов данных: ")
          .arg(form, MainSession->objectName(), MainSession->Server());
  const QString english =
      QString("ATTENTION: %1. Superfluous connection (TOraSession = %2, Server = %3),\nfor data sets: ")
          .arg(form, MainSession->objectName(), MainSession->Server());
  return Lang(russian.toStdString(), english.toStdString()) + "\n" + text;
}

// --- Set-up of components -----------------------------------------------------------------------

void TBaseForm::SetDefaultBeforeDelete(data::DataSet* query) {
  if (query->property("beforeDeleteSet").toBool()) return;
  query->setProperty("beforeDeleteSet", true);
  connect(query, &data::DataSet::beforeDelete, this, [this, query](bool* abort) { DataSetBeforeDelete(query, abort); });
}

void TBaseForm::DataSetBeforeDelete(data::DataSet*, bool* abort) { *abort = true; }

void TBaseForm::SettEdit(QLineEdit* edit) {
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
  cls = grid ? GridIntClass::TDBGridIntObj : GridIntClass::TGridInterfaced;
}

void TBaseForm::AssignInterfacedClass(DBGrid* grid, GridIntClass& cls) {
  DynamicAssignGridIntClass(grid, cls);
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
  gridInterfaces_.Add(std::move(object));
  return gridInterfaces_.GetItem(gridInterfaces_.Count() - 1);
}

void TBaseForm::SettDBGrid(DBGrid* grid) {
  IDBGrid* intf = CreateGridInterface(grid);
  if (!intf) return;
  try {
    intf->SetOptions(static_cast<std::uint16_t>((intf->GetOptions() & ~(dgEditing | dgTabs)) | dgAlwaysShowSelection));
    intf->SetCheckFieldName(checkFieldName_);
    QFont f = grid->font();
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    grid->setFont(f);
    DrawCellCallback draw;
    intf->GetOnDrawCell(draw);
    if (!draw) {
      intf->SetOnDrawCell([this](IDBGrid& g, QPainter& p, const QStyleOptionViewItem& s, const QRect& r, GridField fl) {
        return DrawGridCell(g, p, s, r, fl);
      });
    }
    PrepareForGrid(*intf);
    if (intf->GetIsNeedCheck()) {
      data::DataSet* ds = intf->GetDataSet();
      const int check = ds->FieldIndex(checkFieldName_);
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
  if (counts_ && !counts_->Find(ds)) counts_->Add(ds);
  if (ds->IsRoutine()) return;
  const bool wasPrepared = ds->Prepared() || ds->IsActive();
  bool plainSql = wasPrepared;
  if (!wasPrepared) {
    try {
      ds->Prepare();
      plainSql = true;
    } catch (const std::exception& e) {
      ShowKind(PrepareErrorText(*ds, QString::fromUtf8(e.what())), 1);
    }
    if (ds->Prepared()) ds->Unprepare();
  }
  if (plainSql && sqlFilterButtonsAllowed_) {
    sqlFilterButtons_.push_back(std::make_unique<TDBGridOfQuery>(this, &intf, pFilter));
  }
}

QString TBaseForm::DescribeDataSet(const data::DataSet& query) {
  QString text = Lang("компонент: \"", "component: \"") + query.objectName() + "\"\n\nSQL:\n\n" + query.Sql();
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
  if (dataSet->property("watchedByForm").value<QObject*>() == this) return;
  dataSet->setProperty("watchedByForm", QVariant::fromValue<QObject*>(this));
  for (auto signal : {&data::DataSet::afterOpen, &data::DataSet::afterClose, &data::DataSet::rowsReset,
                      &data::DataSet::afterDelete, &data::DataSet::afterPost}) {
    connect(dataSet, signal, this, &TBaseForm::ActionList1Update);
  }
}

// --- Grids, check marks ----------------------------------------------------------------------------

IDBGrid* TBaseForm::InterfaceOf(QWidget* grid) const { return gridInterfaces_.Find(grid); }

bool TBaseForm::GetGridInterface(QWidget* grid, IDBGrid*& intf) {
  intf = InterfaceOf(grid);
  return intf && intf->GetIsNeedCheck();
}

QWidget* TBaseForm::FindGridOfDataSet(data::DataSet* dataSet) const {
  if (!dataSet) return nullptr;
  for (DBGrid* grid : findChildren<DBGrid*>()) {
    if (grid->GetDataSet() == dataSet) return grid;
  }
  return nullptr;
}

data::DataSet* TBaseForm::FindDetailDataSet(data::DataSet* dataSet) const {
  if (!dataSet) return nullptr;
  for (DBGrid* grid : findChildren<DBGrid*>()) {
    data::DataSet* ds = grid->GetDataSet();
    if (ds && ds->Master() == dataSet) return ds;
  }
  return nullptr;
}

bool TBaseForm::GetCheckFldValue(data::DataSet* dataSet, int field) {
  return comunits::GetCheckFldValue(dataSet, field);
}

void TBaseForm::SetCheckFldValue(data::DataSet* dataSet, int field, bool value) {
  comunits::SetCheckFldValue(dataSet, field, value);
}

void TBaseForm::SetRCheck(data::DataSet* dataSet) {
  if (!dataSet) throw std::logic_error("TBaseForm.SetRCheck: \r\nDS = nil");
  if (dataSet->IsEmpty() || dataSet->ReadOnly()) return;
  // A row being inserted is the user's new row: a mark toggle must not drop it.
  if (dataSet->State() == data::DataSetState::Insert) return;
  const int field = dataSet->FieldIndex(checkFieldName_);
  if (field < 0) return;
  SetCheckFldValue(dataSet, field, !GetCheckFldValue(dataSet, field));
  if (dataSet->IsEditing()) dataSet->Post();
}

bool TBaseForm::DoCheckIfNeed(GridField field) {
  if (field.dataSet && field.index >= 0 &&
      field.dataSet->Field(field.index).name.compare(checkFieldName_, Qt::CaseInsensitive) != 0) {
    return false;
  }
  if (field.index < 0) throw std::logic_error("TBaseForm.DoCheckIfNeed: \r\n fld = nil");
  if (!field.dataSet) throw std::logic_error("TBaseForm.DoCheckIfNeed: \r\n fld.DataSet = nil");
  SetRCheck(field.dataSet);
  return true;
}

void TBaseForm::GridKeyDown(IDBGrid& grid, int& key, Qt::KeyboardModifiers) {
  if (key != Qt::Key_Space) return;
  SetRCheck(grid.GetDataSet());
  key = 0;
}

void TBaseForm::GridCellClick(IDBGrid& grid, GridField field) {
  data::DataSet* ds = grid.GetDataSet();
  if (ds && ds->IsActive() && !ds->IsEmpty()) (void)DoCheckIfNeed(field);
}

void TBaseForm::DrawCheck(QPainter& painter, const QRect& rect, const QString& label, bool checked) {
  PaintCheckBox(painter, rect, label, checked ? CheckLook::Checked : CheckLook::Unchecked, QApplication::palette());
}

void TBaseForm::DrawInactiveCheck(QPainter& painter, const QRect& rect, const QString& label) {
  PaintCheckBox(painter, rect, label, CheckLook::Inactive, QApplication::palette());
}

bool TBaseForm::DrawGridCell(IDBGrid& grid, QPainter& painter, const QStyleOptionViewItem& state, const QRect& rect,
                             GridField field) {
  const int row = grid.GetGrid() ? grid.GetGrid()->rowAt(rect.center().y()) : -1;
  QColor colour;
  if (field && field.dataSet->IsEmpty()) colour = QApplication::palette().color(QPalette::Button);
  if (!field || field.dataSet->Field(field.index).name.compare(checkFieldName_, Qt::CaseInsensitive) == 0) {
    if (field && field.dataSet->IsEmpty()) {
      DrawInactiveCheck(painter, rect, {});
    } else if (field) {
      const int at = row >= 0 ? row : field.dataSet->CurrentRow();
      const bool checked =
          data::IsChecked(field.dataSet->Field(field.index).type, field.dataSet->Value(at, field.index));
      DrawCheck(painter, rect, {}, checked);
    } else {
      DrawCheck(painter, rect, {}, false);
    }
    return true;
  }
  if (state.state & QStyle::State_Selected) return false;
  if (!colour.isValid()) return false;
  painter.fillRect(rect, colour);
  painter.drawText(rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   field.dataSet->DisplayText(row, field.index));
  return true;
}

void TBaseForm::Beep() { QApplication::beep(); }

bool TBaseForm::IsMySelect(data::DataSet* dataSet, int mode) {
  SelectEvent event;
  GetMySelectEvent1(dataSet, mode, event);
  return static_cast<bool>(event);
}

void TBaseForm::RunSelect(QWidget* grid, int mode) {
  IDBGrid* intf = nullptr;
  if (!GetGridInterface(grid, intf)) {
    Beep();
    return;
  }
  SetBusy(true);
  struct Unbusy {
    TBaseForm* form;
    ~Unbusy() { form->SetBusy(false); }
  } unbusy{this};
  data::DataSet* ds = intf->GetDataSet();
  if (IsMySelect(ds, mode)) {
    SelectEvent e1, e2;
    GetMySelectEvent1(ds, mode, e1);
    GetMySelectEvent2(ds, mode, e2);
    if (mode == 0) intf->CheckRange(e1, e2);
    if (mode == 1) intf->UncheckRange(e1, e2);
    if (mode == 3) intf->InvertRange(e1, e2);
    return;
  }
  if (mode == 0) intf->CheckAll();
  if (mode == 1) intf->UncheckAll();
  if (mode == 3) intf->InvertCheck();
}

void TBaseForm::CheckAll(QWidget* grid) { RunSelect(grid, 0); }
void TBaseForm::UncheckAll(QWidget* grid) { RunSelect(grid, 1); }
void TBaseForm::InvertCheck(QWidget* grid) { RunSelect(grid, 3); }

void TBaseForm::RememberFoundField(data::DataSet* dataSet, int field) {
  if (!dataSet) return;
  for (auto& [ds, f] : foundFields_) {
    if (ds == dataSet) {
      f = field;
      return;
    }
  }
  foundFields_.emplace_back(dataSet, field);
}

int TBaseForm::FoundField(const data::DataSet* dataSet) const {
  for (const auto& [ds, f] : foundFields_) {
    if (ds == dataSet) return f;
  }
  return -1;
}

// --- Grid dialogs and navigation ------------------------------------------------------------------

DBGrid* TBaseForm::GetActiveGrid() {
  for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
    if (auto* grid = qobject_cast<DBGrid*>(w)) return grid;
  }
  ShowKind(Lang(comres::kChooseTable, "Select the table"), 0);
  return nullptr;
}

void TBaseForm::DoFind() {
  DBGrid* grid = GetActiveGrid();
  IDBGrid* intf = InterfaceOf(grid);
  if (!intf) return;
  data::DataSet* ds = intf->GetDataSet();
  if (!ds || !ds->IsActive() || ds->IsEmpty()) return;
  int index = grid->currentIndex().isValid() ? grid->FieldOfColumn(grid->currentIndex().column()) : 0;
  if (FindByDBGridExBIni(ds, grid->toolTip(), index, 0, comres::GetUILanguage()) == FindResult::Found) {
    RememberFoundField(ds, index);
  }
}

void TBaseForm::DoSort() {
  IDBGrid* intf = InterfaceOf(GetActiveGrid());
  if (!intf) return;
  data::DataSet* ds = intf->GetDataSet();
  if (ds && !ds->IsRoutine()) {
    SortDBGridBIni(ds, intf->GetGrid()->toolTip(), 0, comres::GetUILanguage());
  } else {
    ShowKind(comres::kCannotSort, 0);
  }
}

void TBaseForm::DoFilter() {
  IDBGrid* intf = InterfaceOf(GetActiveGrid());
  if (!intf) return;
  FilterByDBGridBIni(intf->GetDataSet(), intf->GetGrid()->toolTip(), 0, comres::GetUILanguage());
}

void TBaseForm::DoReport() {
  IDBGrid* intf = InterfaceOf(GetActiveGrid());
  if (!intf) return;
  data::DataSet* ds = intf->GetDataSet();
  if (!ds || !ds->IsActive() || ds->IsEmpty()) return;
  GridReportIni(ds, FindDetailDataSet(ds), intf->GetGrid()->toolTip(), 0, 0, 0, comres::GetUILanguage());
}

data::DataSet* TBaseForm::ActiveGridDataSet() {
  DBGrid* grid = GetActiveGrid();
  return grid ? grid->GetDataSet() : nullptr;
}

void TBaseForm::NavigateActive(void (*move)(data::DataSet&)) {
  Guard(this, [&] {
    if (data::DataSet* ds = ActiveGridDataSet(); ds && ds->IsActive()) move(*ds);
  });
}

void TBaseForm::RefreshDataSet(data::DataSet* dataSet) {
  if (!dataSet || !dataSet->IsActive()) return;
  QVariant value;
  QString name;
  if (dataSet->FieldCount() > 0 && !dataSet->IsEmpty()) {
    value = dataSet->FieldValue(0);
    name = dataSet->Field(0).name;
  }
  ControlsDisabled disabled(*dataSet);
  dataSet->Refresh();
  if (value.isValid() && !value.isNull()) (void)dataSet->Locate(name, {value});
}

void TBaseForm::RefreshToLast(data::DataSet* dataSet) {
  if (!dataSet) return;
  ControlsDisabled disabled(*dataSet);
  dataSet->Refresh();
  dataSet->Last();
}

void TBaseForm::UpdateGridActions(data::DataSet* dataSet) {
  const bool has = dataSet && dataSet->IsActive() && !dataSet->IsEmpty();
  pFind->setVisible(has);
  pReport->setVisible(has);
}

void TBaseForm::ActionList1Update() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != this) return;
  if (IDBGrid* intf = InterfaceOf(qobject_cast<DBGrid*>(focus))) UpdateGridActions(intf->GetDataSet());
}

void TBaseForm::PopupAt(const QPoint& globalPos) {
  QWidget* focus = focusWidget();
  if (!qobject_cast<DBGrid*>(focus)) return;  // no grid has the focus: the menu stays closed
  PopupMenu1->popup(globalPos);
}

void TBaseForm::contextMenuEvent(QContextMenuEvent* event) {
  PopupAt(event->globalPos());
  event->accept();
}

// --- Life ---------------------------------------------------------------------------------------------

void TBaseForm::LoadGlyphs() {
  TComBaseForm::LoadGlyphs();
  // Image index -> glyph id of the action images.
  static const int kImages[] = {1, 2, 3, 5, 6, 7, 8, 9, 4, 10, 11, 12};
  for (QAction* a : ActionList1->findChildren<QAction*>()) {
    const int image = a->property("imageIndex").toInt();
    if (image >= 0 && image < 12) a->setIcon(GlyphIcon(kImages[image]));
  }
  for (QAction* item : {pFind1, pSort1, pReport1, pFilter1, pFirst1, pPrev1, pNext1, pLast1, pRefresh1}) {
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
    action->setText(text);
    action->setToolTip(text);
  }
  for (QObject* o : {static_cast<QObject*>(MainSession), ImageList1, static_cast<QObject*>(OraQuery1),
                     static_cast<QObject*>(PopupMenu1), ActionList1}) {
    ExcludeFromLang(o);
  }
  for (QAction* a : PopupMenu1->actions()) ExcludeFromLang(a);
  for (QAction* a : ActionList1->findChildren<QAction*>()) ExcludeFromLang(a);
}

void TBaseForm::FormCreate() {
  TComBaseForm::FormCreate();
  sqlFilterButtonsAllowed_ = true;
}

void TBaseForm::FormShow() {
  TComBaseForm::FormShow();
  settingsSaved_ = false;
  for (DBGrid* grid : findChildren<DBGrid*>()) {
    IDBGrid* intf = InterfaceOf(grid);
    if (intf && mainQuery_ && intf->GetDataSet() == mainQuery_ && grid->isEnabled() && grid->isVisible()) {
      grid->setFocus();
      break;
    }
  }
}

bool TBaseForm::FormCloseQuery() {
  if (!canClose_) ShowBox(busyText_, Lang("Закрытие окна", "Closing of the window"), 0);
  return canClose_;
}

void TBaseForm::FormClose() {
  if (!settingsSaved_) SaveSettings();
}

void TBaseForm::SaveSettings() {
  settingsSaved_ = false;
  if (!schema_.isEmpty()) {
    SortOrders orders;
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
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    setEnabled(false);
    return;
  }
  QPointer<QWidget> active = focusWidget();
  try {
    QCoreApplication::sendPostedEvents(this);
  } catch (const std::exception& e) {
    ShowKind(QString("PeekMessage: \n") + QString::fromUtf8(e.what()), 2);
  }
  setEnabled(true);
  if (active) active->setFocus();
}

void TBaseForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  TComBaseForm::closeEvent(event);
  if (event->isAccepted()) Guard(this, [&] { FormClose(); });
}

void TBaseForm::done(int result) {
  TComBaseForm::done(result);
  Guard(this, [&] { FormClose(); });
}

void TBaseForm::changeEvent(QEvent* event) {
  TComBaseForm::changeEvent(event);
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
