/*
 * Shows one group's members on two tabs, emitents and clients. Each tab has a free list on the
 * left and the group's list on the right, with ">" and "<" between them. Rows are marked in their
 * ISVISIBLE column by a click, by space or by the select-all actions. A move button sends the
 * marked keys of one list to MoveMembers in one unit of work and then reads the lists again. The
 * client tab's free list is filtered by the emitent chosen above it. The lists are opened in
 * FormShow on the first show.
 */
#include "admin/web/news/TfmSubscriberSelect.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/MainJvrBaseSelect.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBGridInterface.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/MarkingActions.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/news/NewsForms.h"
#include "admin/web/news/NewsQueries.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Every list marks its rows in this column; a set mark is 1.
constexpr const char* kMarkField = "ISVISIBLE";

// The lists fill their tab but for a narrow inset: the tab's frame already stands the window
// margin from the window's edges, and a second margin inside it would waste the room the two lists
// share.
constexpr int kTabInset = 4;

const char* KeyOf(TfmSubscriberSelect::List list) {
  // Client lists are keyed by WBC_ID and emitent lists by EMITENT_ID_WEB, matching the key fields
  // of their queries.
  return list == TfmSubscriberSelect::Clients || list == TfmSubscriberSelect::SubClnt ? "WBC_ID" : "EMITENT_ID_WEB";
}

void Reopen(data::DataSet& ds) {
  // The dataset is closed before it is opened so the statement runs again with any parameters set
  // since the last read.
  ds.Close();
  ds.Open();
}

}  // namespace

TfmSubscriberSelect::TfmSubscriberSelect(QWidget* owner, TdmMain& dm, std::int64_t groupId, const std::string& caption)
    : comunits::TfmMainJVR(owner), dm_(dm), groupId_(groupId), caption_(caption) {
  setObjectName("fmSubscriberSelect");
  oqEmitentSelect = new data::DataSet(this);
  SetUpEmitentOwnerQuery(*oqEmitentSelect);
  ospGetClientList = new data::DataSet(this);
  SetUpFreeClientsQuery(*ospGetClientList);
  qrySubscribedClients = new data::DataSet(this);
  SetUpSubscribedClientsQuery(*qrySubscribedClients);
  ospGetEmtList = new data::DataSet(this);
  SetUpFreeEmitentsQuery(*ospGetEmtList);
  qrySubEmtList = new data::DataSet(this);
  SetUpSubscribedEmitentsQuery(*qrySubEmtList);
  // Every dataset, the emitent chooser's included, works on the program's session and schema.
  for (data::DataSet* ds : {oqEmitentSelect, ospGetClientList, qrySubscribedClients, ospGetEmtList, qrySubEmtList}) {
    BindToProgram(*ds, dm_);
  }
  // All four member lists take this group's id; the emitent chooser's list does not depend on the
  // group.
  ospGetClientList->SetParam("P_GROUP_ID", groupId_);
  ospGetEmtList->SetParam("P_GROUP_ID", groupId_);
  qrySubscribedClients->SetParam("group_id", groupId_);
  qrySubEmtList->SetParam("group_id", groupId_);
  sbMain->hide();
  tbMain->addActions({acFind, acSort, acFilter, acReport});

  auto* client = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*client, this);
  pgcMain = new QTabWidget(pnlClient);
  pgcMain->setObjectName("pgcMain");
  client->addWidget(pgcMain, 1);

  // Tab 0: the emitents.
  lists_[Emt].data = ospGetEmtList;
  // All four data pointers must be in lists_ before either MakeTab call, because MakeTab hands
  // lists_[left].data and lists_[right].data to the grids.
  lists_[SubEmt].data = qrySubEmtList;
  lists_[Clients].data = ospGetClientList;
  lists_[SubClnt].data = qrySubscribedClients;
  QWidget* emitents = MakeTab(Emt, SubEmt, btnIncludeEmt, btnExcludeEmt, "btnIncludeEmt", "btnExcludeEmt");
  emitents->setObjectName("tsEmitents");
  pgcMain->addTab(emitents, QString());

  // Tab 1: the clients, with the emitent chooser above.
  auto* clients = new QWidget(pgcMain);
  clients->setObjectName("tsClients");
  auto* clientsLayout = new QVBoxLayout(clients);
  // Only a top inset is set here: the chooser row adds its own side insets, and the tab below has
  // its own inset on every side.
  clientsLayout->setContentsMargins(0, kTabInset, 0, 0);
  auto* chooser = new QHBoxLayout;
  chooser->setContentsMargins(kTabInset, 0, kTabInset, 0);
  lblEmitent = new QLabel(clients);
  cbEmitent = new QComboBox(clients);
  cbEmitent->setObjectName("cbEmitent");
  // The chooser is sized to show 40 characters of the "[number, branch] name" text.
  cbEmitent->setMinimumContentsLength(40);
  cbEmitent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lblEmitent->setBuddy(cbEmitent);
  chooser->addWidget(lblEmitent);
  chooser->addWidget(cbEmitent, 1);
  clientsLayout->addLayout(chooser);
  clientsLayout->addWidget(
      MakeTab(Clients, SubClnt, btnIncludeClient, btnExcludeClient, "btnIncludeClient", "btnExcludeClient"), 1);
  pgcMain->addTab(clients, QString());

  // The exit row only closes the window; each move has already been stored.
  client->addLayout(comunits::ExitRow(*this, pnlClient, btnClose, "btnClose"));

  comunits::ConnectGuarded(btnIncludeClient, &QPushButton::clicked, this, [this] { actIncludeClientInGroupExecute(); });
  comunits::ConnectGuarded(btnExcludeClient, &QPushButton::clicked, this,
                           [this] { actExcludeClientFromGroupExecute(); });
  comunits::ConnectGuarded(btnIncludeEmt, &QPushButton::clicked, this, [this] { actIncludeEmtInGroupExecute(); });
  comunits::ConnectGuarded(btnExcludeEmt, &QPushButton::clicked, this, [this] { actExcludeEmtFromGroupExecute(); });
  // filling_ is set while FormShow fills the chooser, so clear and addItem do not reopen the free
  // clients on every index change; FormShow sets that parameter itself.
  comunits::ConnectGuarded(cbEmitent, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) dsEmitentDataChange();
  });
  SetTexts();
  resize(980, 560);
}

TfmSubscriberSelect::~TfmSubscriberSelect() = default;

QWidget* TfmSubscriberSelect::MakeList(QWidget* parent, List list, const char* prefix, data::DataSet* data,
                                       const char* gridName) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString("pnl%1").arg(prefix));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The grid, the navigator and the three marking actions are kept in lists_[list], where
  // FormCreate, SetTexts and ToggleMark find them.
  ListWidgets& widgets = lists_[list];
  widgets.grid = new comunits::DBGrid(panel);
  widgets.grid->setObjectName(gridName);
  widgets.grid->SetDataSet(data);
  layout->addWidget(widgets.grid, 1);
  auto* bar = new QToolBar(panel);
  bar->setObjectName(QString("tlb%1").arg(prefix));
  bar->setIconSize(QSize(16, 16));
  widgets.navigator = new comunits::DBNavigator(bar);
  widgets.navigator->setObjectName(QString("dbn%1").arg(prefix));
  widgets.navigator->SetVisibleButtons(comunits::DBNavigator::kBrowseButtons);
  widgets.navigator->SetDataSet(data);
  bar->addWidget(widgets.navigator);
  bar->addSeparator();
  const char* names[] = {"SelectAll", "DeselectAll", "InvertAll"};
  void (*runs[])(data::DataSet&) = {&comunits::TfrmMainJvrBaseSelect::SelectAll,
                                    &comunits::TfrmMainJvrBaseSelect::DeselectAll,
                                    &comunits::TfrmMainJvrBaseSelect::InvertAll};
  for (int i = 0; i < 3; ++i) {
    // Action names join the prefix and the operation, for example "actClientsSelectAll" for the
    // first action of the free clients.
    const QByteArray name = QString("act%1%2").arg(prefix, names[i]).toLatin1();
    auto run = runs[i];
    widgets.marks[static_cast<std::size_t>(i)] =
        comunits::MakeFormAction(this, name.constData(), {}, {}, [data, run] { run(*data); });
  }
  // marks holds SelectAll, DeselectAll and InvertAll in that order, and SetTexts depends on that
  // order for their hints.
  comunits::AddMarkingActions(*bar, widgets.marks[0], widgets.marks[1], widgets.marks[2]);
  layout->addWidget(bar);
  return panel;
}

QWidget* TfmSubscriberSelect::MakeTab(List left, List right, QPushButton*& include, QPushButton*& exclude,
                                      const char* includeName, const char* excludeName) {
  // Both tables are indexed by List, so entry i must belong to the List value i.
  static const char* prefixes[] = {"Clients", "SubClnt", "Emt", "SubEmt"};
  static const char* grids[] = {"dbgClients", "dbgSubscribedClients", "dbgEmtList", "dbgSubscribedEmt"};
  auto* tab = new QWidget(pgcMain);
  auto* row = new QHBoxLayout(tab);
  row->setContentsMargins(kTabInset, kTabInset, kTabInset, kTabInset);
  // The free list and the group's list share the room equally around the strip of buttons.
  row->addWidget(MakeList(tab, left, prefixes[left], lists_[left].data, grids[left]), 1);
  auto* strip = new QVBoxLayout;
  strip->addStretch(1);
  // The buttons are returned through the reference parameters, so the constructor's include and
  // exclude button members point at them.
  include = new QPushButton(">", tab);
  include->setObjectName(includeName);
  exclude = new QPushButton("<", tab);
  exclude->setObjectName(excludeName);
  for (QPushButton* button : {include, exclude}) {
    button->setFixedSize(40, 30);
    strip->addWidget(button);
  }
  strip->addStretch(1);
  row->addLayout(strip);
  row->addWidget(MakeList(tab, right, prefixes[right], lists_[right].data, grids[right]), 1);
  // The four grid members are set after every MakeTab call; all four are set only after the second
  // call.
  dbgClients = lists_[Clients].grid;
  dbgSubscribedClients = lists_[SubClnt].grid;
  dbgEmtList = lists_[Emt].grid;
  dbgSubscribedEmt = lists_[SubEmt].grid;
  return tab;
}

void TfmSubscriberSelect::FormCreate() {
  comunits::TfmMainJVR::FormCreate();
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    const auto list = static_cast<List>(i);
    comunits::IDBGrid* grid = GridInterface(lists_[i].grid);
    // A list whose grid gives no IDBGrid interface keeps its default options and gets no mark
    // toggling.
    if (!grid) continue;
    grid->SetOptions(comunits::dgTitles | comunits::dgIndicator | comunits::dgColumnResize | comunits::dgColLines |
                     comunits::dgRowLines | comunits::dgTabs | comunits::dgConfirmDelete | comunits::dgCancelOnExit |
                     comunits::dgRowSelect);
    grid->SetOnCellClick([this, list](comunits::IDBGrid&, comunits::GridField field) {
      // Only a click in the ISVISIBLE column toggles the row; this handler ignores clicks in other
      // columns.
      if (!field || field.dataSet->Field(field.index).name != kMarkField) return;
      comunits::Guard(this, [&] { ToggleMark(list); });
    });
    grid->SetOnKeyDown([this, list](comunits::IDBGrid&, int& key, Qt::KeyboardModifiers) {
      if (key != Qt::Key_Space) return;
      // The space key is zeroed, which marks it as handled here before the toggle.
      key = 0;
      comunits::Guard(this, [&] { ToggleMark(list); });
    });
  }
}

void TfmSubscriberSelect::SetTexts() {
  setWindowTitle(Q(caption_));
  pgcMain->setTabText(0, Q(rstrEmitents));
  pgcMain->setTabText(1, Q(rstrClients));
  lblEmitent->setText(Q(rstrEmitentSelect) + ":");
  btnClose->setText(Q(rstrClose));
  for (QPushButton* button : {btnIncludeClient, btnIncludeEmt}) button->setToolTip(Q(vrstrIncludeInGroup));
  for (QPushButton* button : {btnExcludeClient, btnExcludeEmt}) button->setToolTip(Q(vrstrExcludeFromGroup));
  const std::string* hints[] = {&rstrCheckAll, &rstrUnCheckAll, &rstrInvertCheck};
  for (const ListWidgets& list : lists_) {
    for (std::size_t i = 0; i < 3; ++i) {
      list.marks[i]->setText(Q(*hints[i]));
      list.marks[i]->setToolTip(Q(*hints[i]));
    }
  }
  const std::pair<QAction*, const std::string*> actions[] = {
      {acFind, &rstrFind}, {acSort, &rstrSort}, {acFilter, &rstrFilter}, {acReport, &rstrReport}};
  for (const auto& [act, text] : actions) {
    act->setText(Q(*text));
    act->setToolTip(Q(*text));
  }
}

void TfmSubscriberSelect::ApplyColumns() {
  // Both client lists share one column table and both emitent lists share another. WBC_NAME and
  // EMITENT_NAME are hidden, and their _ANSI columns are shown with the stretch.
  const comunits::ColumnTable clients = {{.field = kMarkField, .text = Q(vrstrSelect), .width = 8},
                                         {.field = "WBC_NAME", .hidden = true},
                                         {.field = "WBC_NAME_ANSI", .text = Q(rstrName), .width = 30, .stretch = true},
                                         {.field = "WBC_ID", .hidden = true},
                                         {.field = "WBC_PETROL_TYPE_ID", .hidden = true},
                                         {.field = "CLIENTISTQN", .hidden = true},
                                         {.field = "CLIENTISBONUS", .hidden = true}};
  const comunits::ColumnTable emitents = {
      {.field = kMarkField, .text = Q(vrstrSelect), .width = 8},
      {.field = "EMITENT_ID_WEB", .hidden = true},
      {.field = "EMITENT_NUMBER", .text = Q(rstrEmitent), .width = 9},
      {.field = "FILIAL_NUMBER", .text = Q(rstrBranch), .width = 8},
      {.field = "EMITENT_NAME", .hidden = true},
      {.field = "EMITENT_NAME_ANSI", .text = Q(rstrName), .width = 24, .stretch = true}};
  // ApplyColumns follows every path that reopens or refreshes a list: FormShow,
  // dsEmitentDataChange and MoveMarked.
  comunits::ApplyColumnTable(*ospGetClientList, clients);
  comunits::ApplyColumnTable(*qrySubscribedClients, clients);
  comunits::ApplyColumnTable(*ospGetEmtList, emitents);
  comunits::ApplyColumnTable(*qrySubEmtList, emitents);
}

void TfmSubscriberSelect::showEvent(QShowEvent* event) {
  comunits::TfmMainJVR::showEvent(event);
  if (!shown_) comunits::Guard(this, [this] { FormShow(); });
}

void TfmSubscriberSelect::FormShow() {
  shown_ = true;
  // rpt is 0 when SHOW_REPORT_NAME gives no number. It goes to both client lists below so they
  // name clients alike.
  const int rpt = ReportNameFlag(dm_.GetConfigParam("SHOW_REPORT_NAME"));
  QVariant chosen;
  // The starting choice is the emitent current in the data module's own oqEmitentSelect, when that
  // dataset has rows; otherwise chosen stays null.
  if (dm_.oqEmitentSelect && dm_.oqEmitentSelect->IsActive() && !dm_.oqEmitentSelect->IsEmpty()) {
    chosen = dm_.oqEmitentSelect->FieldValue("EMITENT_ID_WEB");
  }
  Reopen(*oqEmitentSelect);
  filling_ = true;
  cbEmitent->clear();
  const int id = oqEmitentSelect->FieldIndex("EMITENT_ID_WEB");
  const int text = oqEmitentSelect->FieldIndex("EM_FULL_NAME_ANSI");
  for (int row = 0; row < oqEmitentSelect->RecordCount(); ++row) {
    cbEmitent->addItem(oqEmitentSelect->Value(row, text).toString(), oqEmitentSelect->Value(row, id));
  }
  // A null choice, or one missing from the list, leaves the chooser with no selection (index -1).
  // The free clients still take chosen as P_EMITENT_ID below, and null becomes a null parameter.
  cbEmitent->setCurrentIndex(chosen.isNull() ? -1 : cbEmitent->findData(chosen.toLongLong()));
  filling_ = false;
  ospGetClientList->SetParam("P_USE_NAME_FOR_REPORT", std::int64_t{rpt});
  ospGetClientList->SetParam("P_EMITENT_ID",
                             chosen.isNull() ? db::Value(db::Null{}) : db::Value(std::int64_t{chosen.toLongLong()}));
  Reopen(*ospGetClientList);
  qrySubscribedClients->SetParam("rpt", std::int64_t{rpt});
  Reopen(*qrySubscribedClients);
  Reopen(*ospGetEmtList);
  Reopen(*qrySubEmtList);
  ApplyColumns();
  // The window always opens on the emitent tab.
  pgcMain->setCurrentIndex(0);
}

// currentData gives an invalid QVariant when no item is chosen.
QVariant TfmSubscriberSelect::ChosenEmitent() const { return cbEmitent->currentData(); }

void TfmSubscriberSelect::dsEmitentDataChange() {
  const QVariant chosen = ChosenEmitent();
  ospGetClientList->Close();
  // An invalid or null choice becomes a null P_EMITENT_ID, the same as in FormShow.
  ospGetClientList->SetParam("P_EMITENT_ID", chosen.isValid() && !chosen.isNull()
                                                 ? db::Value(std::int64_t{chosen.toLongLong()})
                                                 : db::Value(db::Null{}));
  ospGetClientList->Open();
  ApplyColumns();
}

void TfmSubscriberSelect::ToggleMark(List list) {
  data::DataSet& ds = *lists_[list].data;
  // There is nothing to toggle on a closed or empty list, nor while a row is being inserted. A
  // mark of 1 becomes 0; any other value, null included, becomes 1.
  if (!ds.IsActive() || ds.IsEmpty() || ds.State() == data::DataSetState::Insert) return;
  comunits::TfrmMainJvrBaseSelect::SetMark(ds, ds.FieldValue(kMarkField).toInt() == 1 ? 0 : 1);
}

void TfmSubscriberSelect::MoveMarked(List source, List other, MemberKind kind, bool include) {
  data::DataSet& ds = *lists_[source].data;
  if (!ds.IsActive() || ds.IsEmpty()) return;
  // A pending mark is posted first so that it is read along with the others.
  if (ds.IsEditing()) ds.Post();
  std::vector<std::int64_t> ids;
  const int mark = ds.FieldIndex(kMarkField);
  const int key = ds.FieldIndex(KeyOf(source));
  for (int row = 0; row < ds.RecordCount(); ++row) {
    // Only rows marked 1 are moved. With none marked the vector is empty, and MoveMembers is still
    // called.
    if (ds.Value(row, mark).toInt() == 1) ids.push_back(ds.Value(row, key).toLongLong());
  }
  // Nothing is stored on a refusal: both lists show what the database holds before it is reported.
  comunits::StoreAndReturn(
      ds, this, {}, [&] { MoveMembers(dm_.Session(), groupId_, kind, include, ids); },
      [&] {
        // The other list is read again as well, since the moved members now belong to it.
        lists_[other].data->RefreshAt({}, {});
        ApplyColumns();
      });
}

// Include takes the marked free clients into the group; the exclude below takes the marked group
// clients back out.
void TfmSubscriberSelect::actIncludeClientInGroupExecute() { MoveMarked(Clients, SubClnt, MemberKind::Client, true); }
void TfmSubscriberSelect::actExcludeClientFromGroupExecute() {
  MoveMarked(SubClnt, Clients, MemberKind::Client, false);
}
// The emitent buttons do the same with the two emitent lists.
void TfmSubscriberSelect::actIncludeEmtInGroupExecute() { MoveMarked(Emt, SubEmt, MemberKind::Emitent, true); }
void TfmSubscriberSelect::actExcludeEmtFromGroupExecute() { MoveMarked(SubEmt, Emt, MemberKind::Emitent, false); }

}  // namespace jvr::webadmin
