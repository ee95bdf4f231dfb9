/*
 * Builds the base data window. The constructor makes the main session, the main query OraQuery1,
 * the window's actions and a popup menu that mirrors them; RunCreateHooks then runs the set-up
 * pass. That pass applies the access mode, makes the check-state and scroll lists and hands the
 * session and schema to the data sets. It also runs the FormCreate and BeforeSetupComponents hooks
 * and treats data sets they add like the earlier ones. Set-up handlers are subscribed to the
 * scroll list by class only around its Scroll call, and constructed_ and settingsSaved_ decide
 * whether the destructor still saves settings.
 */
#include "ComUnits/forms/BaseForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

#include "ComUnits/counts/ChkCount.h"
#include "ComUnits/counts/DBGridOfQuery.h"
#include "ComUnits/counts/ScrollComponents.h"
#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/forms/BaseFormText.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/helpers/ComFunctions.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "ComUnits/sortorders/ComFormGFG.h"
#include "ComUnits/texts/ComResources.h"
#include "ComUnits/widgets/FormAction.h"

// TBaseForm: construction and the set-up pass, session, schema and main query. The other parts
// are BaseFormSetup.cpp (the components' set-up), BaseFormGrids.cpp (grid interfaces and check
// marks), BaseFormDialogs.cpp (grid dialogs and navigation) and BaseFormLife.cpp (showing,
// closing, busy state and messages).

namespace jvr::comunits {

using baseform::Lang;

// --- Construction --------------------------------------------------------------------------------

TBaseForm::TBaseForm(QWidget* owner, const QString& schema, db::Session* session, const QString& mode)
    : TComBaseForm(owner), mode_(mode), session_(session), schema_(schema.trimmed()) {
  setObjectName("BaseForm");
  busyText_ = Lang("TBaseForm.Create: Приложение занято", "TBaseForm.Create: The application occupied");
  // An empty schema is never taken from the session: fSetShema refuses it when the session is given.
  assign_ = session_ != nullptr;

  // assign_ decides whether AssignSessionAndSchema gives data sets the session and schema; it is
  // true only when the constructor got a session.
  MainSession = new FormSession(this);
  OraQuery1 = new data::DataSet(this);
  OraQuery1->setObjectName("OraQuery1");
  // The shema macro starts empty, while ORDER and FIELD give an ORDER BY ID clause on the key
  // field ID.
  OraQuery1->SetSql("SELECT * FROM &shema\n&ORDER &FIELD");
  OraQuery1->SetMacro("shema", "");
  OraQuery1->SetMacro("ORDER", "ORDER BY");
  OraQuery1->SetMacro("FIELD", "ID");
  OraQuery1->SetKeyFields("ID");
  ImageList1 = new QObject(this);
  ImageList1->setObjectName("ImageList1");

  ActionList1 = new QObject(this);
  ActionList1->setObjectName("ActionList1");
  // navigate turns a data-set move into an action body that applies the move through
  // NavigateActive.
  const auto navigate = [this](void (*move)(data::DataSet&)) { return [this, move] { NavigateActive(move); }; };
  // Image index -1 gives an action without a glyph; the other actions' indexes, 0 to 8, are stored
  // as imageIndex for LoadGlyphs.
  EmptyAction = MakeAction("EmptyAction", -1, QKeySequence(Qt::CTRL | Qt::Key_Delete));
  EmptyAction1 = MakeAction("EmptyAction1", -1, {});
  pFind = MakeAction("pFind", 0, QKeySequence(Qt::CTRL | Qt::Key_F), [this] { DoFind(); });
  pSort = MakeAction("pSort", 1, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { DoSort(); });
  pReport = MakeAction("pReport", 2, QKeySequence(Qt::CTRL | Qt::Key_R), [this] { DoReport(); });
  pFilter = MakeAction("pFilter", 8, QKeySequence(Qt::CTRL | Qt::Key_A), [this] { DoFilter(); });
  pFirst = MakeAction("pFirst", 3, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F),
                      navigate([](data::DataSet& d) { d.First(); }));
  pPrev = MakeAction("pPrev", 4, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P),
                     navigate([](data::DataSet& d) { d.Prior(); }));
  pNext = MakeAction("pNext", 5, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N),
                     navigate([](data::DataSet& d) { d.Next(); }));
  pLast = MakeAction("pLast", 6, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L),
                     navigate([](data::DataSet& d) { d.Last(); }));
  pRefresh = MakeAction("pRefresh", 7, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R),
                        navigate([](data::DataSet& d) { d.Refresh(); }));

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  // item makes a popup entry that mirrors an action: triggering the entry triggers the action, and
  // each change of the action copies its text and enabled state. The entry is visible only while
  // the action is visible and the entry's own shown property is true, so the menu can hide an
  // entry by itself.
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
  // Every focus change in the application reruns ActionList1Update.
  connect(qApp, &QApplication::focusChanged, this, [this] { ActionList1Update(); });
}

TBaseForm::~TBaseForm() {
  // Settings are saved here only for a window whose set-up pass finished and that has not saved
  // them yet; with a null parent the error box stands alone, and Guard keeps exceptions inside the
  // destructor.
  if (constructed_ && !settingsSaved_) {
    Guard(nullptr, [&] { SaveSettings(); });
  }
  // These are freed first, while the child objects they were built over still exist.
  sqlFilterButtons_.clear();
  counts_.reset();
  scrollList_.reset();
}

QAction* TBaseForm::MakeAction(const char* name, int image, const QKeySequence& shortcut, std::function<void()> body) {
  QAction* action = MakeFormAction(this, name, {}, shortcut, std::move(body));
  action->setParent(ActionList1);  // ActionList1 holds the window's own actions; LoadGlyphs finds them there
  action->setProperty("imageIndex", image);
  return action;
}

// During the set-up pass canClose_ is false; an exception from any step leaves both canClose_ and
// constructed_ false.
void TBaseForm::RunCreateHooks() {
  canClose_ = false;
  PrepareForm();
  // The list of data sets taken before FormCreate lets the pass find the ones the hook adds; those
  // then get the session and schema as PrepareForm gave the others, and their macros prepared.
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
  // Glyphs, texts and component set-up come after FormCreate, so they also cover what the hook
  // added.
  LoadGlyphs();
  SetTexts();
  SetupComponents();
  constructed_ = true;
  canClose_ = true;
}

std::vector<data::DataSet*> TBaseForm::DataSets() const {
  std::vector<data::DataSet*> out;
  // findChildren searches recursively, so data sets owned by nested widgets are included.
  for (data::DataSet* ds : findChildren<data::DataSet*>()) out.push_back(ds);
  return out;
}

void TBaseForm::AssignSessionAndSchema(const std::vector<data::DataSet*>& datasets) {
  for (data::DataSet* ds : datasets) {
    // Every data set gets the no-session report even when no session is assigned; the report's
    // text comes from AnotherBeforeConnect.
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
  // A wrong mode answers false with no text, and the window is still made; an access-list length
  // error carries text and stops creation by throwing.
  if (!FillAccess(error) && !error.empty()) throw std::runtime_error(error);
  // The check-state list finds each data set's grid through FindGridOfDataSet and reports state
  // changes to CountChanged.
  counts_ = std::make_unique<TChkStateList>([this](data::DataSet* ds) { return FindGridOfDataSet(ds); }, this);
  counts_->SetChangeEvent([this](data::DataSet* ds, int state) { CountChanged(ds, state); });
  scrollList_ = std::make_unique<TScrollComponentList>(this);
  (void)scrollList_->ComponentsOf(&data::DataSet::staticMetaObject);
  checkFieldName_ = "RCHECK";
  // This comes after counts_ is made, so the main query is added to the check-state list and
  // activated there.
  SetMainQuery(OraQuery1);
  AssignSessionAndSchema(DataSets());
}

void TBaseForm::RegisterLateComponents() {
  if (!scrollList_) return;
  TScrollComponent& queries = scrollList_->ComponentsOf(&data::DataSet::staticMetaObject);
  // Queries known before the rescan are recorded so that only the ones it newly finds get their
  // macros prepared.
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
  // The child count taken before the BeforeSetupComponents hook shows whether it added objects; if
  // it did, new data sets get the session, schema and macros.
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
  // Handlers are subscribed by class just before Scroll and unsubscribed by the same names right
  // after, so they apply to this one pass.
  SubscribeSetup();
  scrollList_->Scroll();
  UnsubscribeSetup();
}

void TBaseForm::SubscribeSetup() {
  TScrollComponentList& list = *scrollList_;
  list.Subscribe(&data::DataSet::staticMetaObject, {"SetDefaultBeforeDelete", [this](QObject* c) {
                                                      SetDefaultBeforeDelete(static_cast<data::DataSet*>(c));
                                                    }});
  // Sort orders are restored only when there is a schema whose saving of ORDER BY is on, and only
  // for data sets that SortOrders::Qualifies accepts; errors go to ShowKind with kind 0.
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
  // InitAccessList fills accessList_ before the mode is applied; a bad mode's text is shown
  // through ShowError.
  InitAccessList();
  return comunits::FillAccess(mode_.toStdString(), accessList_, ErrorText,
                              [this](const std::string& text) { ShowError(QString::fromStdString(text)); });
}

// --- Session, schema, main query -----------------------------------------------------------------

db::Session* TBaseForm::GetSession() {
  // A missing session is reported with kind 1, and null is still returned.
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
  // schema_ is stored only after fSetShema returns, so a rejected schema leaves the old one in
  // place.
  schema_ = trimmed;
}

void TBaseForm::SetSession(db::Session* session) {
  session_ = session;
  fSetSession(this, session);
}

void TBaseForm::SetMainQuery(data::DataSet* query) {
  // Setting the same query again does nothing; MainQueryChanging sees the new query while
  // mainQuery_ still holds the old one.
  if (query == mainQuery_) return;
  MainQueryChanging(query);
  mainQuery_ = query;
  // Before PrepareForm makes counts_, or for a null query, the query is only stored.
  if (counts_ && query) {
    if (!counts_->Find(query)) counts_->Add(query);
    counts_->Activate(query);
  }
}

QString TBaseForm::AnotherBeforeConnect() const {
  QString text;
  for (data::DataSet* ds : findChildren<data::DataSet*>()) {
    // Each data set still without a session is listed by name, one per line, after a heading
    // naming the window, MainSession and its server.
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

}  // namespace jvr::comunits
