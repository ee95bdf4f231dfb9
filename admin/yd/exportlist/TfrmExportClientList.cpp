/*
 * The export client list window. It lets the user mark which web-state-1 clients are exported.
 * Three queries are built up front, one per client list, and OpenClientList picks the one that
 * matches the database. Every mark change calls the stored routine at once. A single toggle then
 * re-reads its row, while "all", "none" and "invert" go through ExportChanges and one unit of
 * work. Filters come from the radio groups on the right. The marking actions are enabled only
 * while the active query has rows.
 */
#include "admin/yd/exportlist/TfrmExportClientList.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBGridIntObj.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/MarkingActions.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/yd/YDAdminTexts.h"
#include "platform/db/Session.h"

namespace jvr::ydadmin {

namespace {

constexpr const char* kCheckField = "RCHECK";

using comunits::Q;

data::DataSet* MakeQuery(QObject* owner, ClientList list) {
  auto* query = new data::DataSet(owner);
  query->setObjectName(ClientListName(list));
  SetupExportListQuery(*query, list);
  return query;
}

// A NULL column reads as 0, so a client whose mark is NULL counts as not chosen.
int Int(const QVariant& value) { return value.isNull() ? 0 : value.toInt(); }

db::Session& RequireSession(db::Session* session) {
  // Checked before any widget is built, so a window never exists without a session.
  if (!session) throw std::invalid_argument("TfrmExportClientList: no session");
  return *session;
}

}  // namespace

TfrmExportClientList::TfrmExportClientList(QWidget* owner, const QString& schema, db::Session* session, bool bonusClub)
    : comunits::TfmMainJVR(owner),
      session_(RequireSession(session)),
      schema_(schema.toStdString()),
      bonusClub_(bonusClub) {
  setObjectName("frmExportClientList");
  setWindowTitle(Q(rstrClientListExport));
  setMinimumSize(640, 420);

  // All three queries are built and given the session and schema. OpenClientList later opens only
  // one of them.
  oqNoTQN = MakeQuery(this, ClientList::NoTQN);
  oqIsTQN = MakeQuery(this, ClientList::IsTQN);
  oqBonusClub = MakeQuery(this, ClientList::BonusClub);
  for (data::DataSet* query : {oqNoTQN, oqIsTQN, oqBonusClub}) {
    query->SetSession(&session_);
    comunits::fSetShemaComponent(query, Q(schema_));  // throws for anything but a plain identifier
  }

  // Tool bar: the navigator and the three marking actions.
  dbnClients = new comunits::DBNavigator(tbMain);
  dbnClients->setObjectName("dbnClients");
  dbnClients->SetVisibleButtons(comunits::DBNavigator::kBrowseButtons);
  tbMain->addWidget(dbnClients);
  tbMain->addSeparator();
  const auto action = [this](const char* name, const std::string& caption, int target) {
    QAction* made = comunits::MakeFormAction(this, name, {}, {}, [this, target] { SetAllChecks(target); });
    made->setText(Q(caption));
    made->setToolTip(Q(caption));
    // Stays disabled until UpdateActions finds rows.
    made->setEnabled(false);
    return made;
  };
  acSelAll = action("acSelAll", rstracSelAllC, 1);
  acDeSelAll = action("acDeSelAll", rstracDeSelAllC, 0);
  acInvSel = action("acInvSel", rstracInvSelC, -1);
  comunits::AddMarkingActions(*tbMain, acSelAll, acDeSelAll, acInvSel);
  sbMain->hide();

  // Client area: the grid, and the filters with the exit button at the right.
  auto* client = new QHBoxLayout(pnlClient);
  comunits::SetWindowMargins(*client, this);
  dbgClients = new comunits::DBGrid(pnlClient);
  dbgClients->setObjectName("dbgClients");
  dbgClients->setToolTip(Q(rstrClientListExport));
  dbgClients->setContextMenuPolicy(Qt::CustomContextMenu);
  client->addWidget(dbgClients, 1);

  pnlRight = new QWidget(pnlClient);
  pnlRight->setObjectName("pnlRight");
  auto* right = new QVBoxLayout(pnlRight);
  right->setContentsMargins(0, 0, 0, 0);  // the client layout's spacing sets it apart from the grid
  rgClientsType = MakeRadioGroup("rgClientsType", rstrrgClientsType,
                                 {&rstrrgClientsType0, &rstrrgClientsType1, &rstrrgClientsType2}, ctAllTypes);
  rgChecks = MakeRadioGroup("rgChecks", rstrrgChecks, {&rstrrgChecks0, &rstrrgChecks1, &rstrrgChecks2}, chAllChecks);
  rgSrc = MakeRadioGroup("rgSrc", rstrrgSrc, {&rstrrgSrc0, &rstrrgSrc1, &rstrrgSrc2, &rstrrgSrc3}, srcYDAndTQN);
  rgState = MakeRadioGroup("rgState", rstrrgState, {&rstrrgState0, &rstrrgState1, &rstrrgState2}, wsInWork);
  // Still added and passed to the filter, so its fixed choice (in work) always takes part.
  rgState->hide();  // in-work clients only
  for (comunits::RadioGroupBox* group : {rgClientsType, rgChecks, rgSrc, rgState}) {
    right->addWidget(group);
    group->OnSelected(this, [this](int) { ApplyFilters(); });
  }
  right->addStretch(1);
  btnExit = new QPushButton(Q(rstrExitShort), pnlRight);
  btnExit->setObjectName("btnExit");
  comunits::DialogButton(*btnExit, comunits::ButtonRow::kCloseGlyph);
  right->addWidget(btnExit, 0, Qt::AlignRight);
  client->addWidget(pnlRight);
  // Exit closes the window with an accepted result.
  connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);

  pmGrid = new QMenu(this);
  pmGrid->setObjectName("pmGrid");
  pmGrid->addActions({acFind, acSort, acFilter, acReport});
  connect(dbgClients, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmGrid->popup(dbgClients->viewport()->mapToGlobal(at)); });

  comunits::ConnectGuarded(dbgClients, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // A click on the mark has already turned it over.
    const data::DataSet* ds = dbgClients->GetDataSet();
    // A double click on the mark column is ignored, because the cell click has already toggled it.
    // Toggling again would undo it.
    if (ds && index.isValid() && ds->Field(dbgClients->FieldOfColumn(index.column())).name == kCheckField) return;
    ToggleCurrent();
  });
  resize(1060, 480);
}

TfrmExportClientList::~TfrmExportClientList() = default;

comunits::RadioGroupBox* TfrmExportClientList::MakeRadioGroup(const char* name, const std::string& caption,
                                                              const std::vector<const std::string*>& items,
                                                              int selected) {
  QStringList texts;
  for (const std::string* item : items) texts << Q(*item);
  return new comunits::RadioGroupBox(pnlRight, name, Q(caption), texts, selected);
}

std::unique_ptr<comunits::TGridInterfaced> TfrmExportClientList::AssignGridInterface(comunits::DBGrid* grid) {
  return std::make_unique<comunits::TTntDBGridIntObj>(grid);
}

void TfrmExportClientList::FormCreate() {
  comunits::TfmMainJVR::FormCreate();
  if (comunits::IDBGrid* grid = GridInterface(dbgClients)) {
    grid->SetOptions(comunits::dgTitles | comunits::dgIndicator | comunits::dgColumnResize | comunits::dgColLines |
                     comunits::dgRowLines | comunits::dgTabs | comunits::dgConfirmDelete | comunits::dgCancelOnExit |
                     comunits::dgRowSelect);
    grid->SetOnCellClick([this](comunits::IDBGrid&, comunits::GridField field) {
      // Only a click on the RCHECK field toggles. Clicks on other cells or outside any field do
      // nothing.
      if (!field || field.dataSet->Field(field.index).name != kCheckField) return;
      comunits::Guard(this, [this] { ToggleCurrent(); });
    });
    grid->SetOnKeyDown([this](comunits::IDBGrid&, int& key, Qt::KeyboardModifiers) {
      if (key != Qt::Key_Space) return;
      // The key is zeroed so the grid does not also act on Space.
      key = 0;
      comunits::Guard(this, [this] { ToggleCurrent(); });
    });
  }
}

void TfrmExportClientList::OpenClientList(bool isTqn) {
  queryKind_ = ChooseClientList(bonusClub_, isTqn);
  switch (queryKind_) {
    case ClientList::NoTQN:
      clientsQuery_ = oqNoTQN;
      break;
    case ClientList::IsTQN:
      clientsQuery_ = oqIsTQN;
      break;
    case ClientList::BonusClub:
      clientsQuery_ = oqBonusClub;
      break;
  }
  // The query is opened before its columns are titled and before it is bound to the grid and
  // navigator.
  clientsQuery_->Open();
  ApplyFieldTexts(*clientsQuery_);
  dbgClients->SetDataSet(clientsQuery_);
  dbnClients->SetDataSet(clientsQuery_);
  for (auto signal : {&data::DataSet::rowsReset, &data::DataSet::afterOpen, &data::DataSet::afterClose}) {
    // UniqueConnection keeps a second call from connecting these signals twice.
    connect(clientsQuery_, signal, this, &TfrmExportClientList::UpdateActions, Qt::UniqueConnection);
  }
  connect(clientsQuery_, &data::DataSet::rowsRemoved, this, &TfrmExportClientList::UpdateActions, Qt::UniqueConnection);
  connect(clientsQuery_, &data::DataSet::rowsInserted, this, &TfrmExportClientList::UpdateActions,
          Qt::UniqueConnection);
  UpdateActions();
}

void TfrmExportClientList::ApplyFieldTexts(data::DataSet& query) {
  comunits::ApplyColumnTable(
      query, {{.field = "RCHECK", .text = Q(rstrdmMainoqIsTQNRCHECK), .width = 6},
              {.field = "CLIENT_ID", .text = Q(rstrdmMainoqIsTQNCLIENT_ID), .width = 8},
              {.field = "CLIENT_WHO", .hidden = true},
              {.field = "CLIENT_WHO_STR", .text = Q(rstrdmMainoqIsTQNCLIENT_WHO_STR), .width = 6},
              {.field = "CLIENT_TQN", .hidden = true},
              {.field = "CLIENT_TQN_STR", .text = Q(rstrdmMainoqIsTQNCLIENT_TQN_STR), .width = 7},
              {.field = "CLIENT_NAME", .text = Q(rstrdmMainoqIsTQNCLIENT_NAME), .width = 28, .stretch = true},
              {.field = "E_MAIL", .text = Q(rstrdmMainoqIsTQNE_MAIL), .width = 20},
              {.field = "JVR_STATE_ID", .hidden = true},
              {.field = "JVR_STATE", .text = Q(rstrdmMainoqIsTQNJVR_STATE), .width = 16},
              {.field = "DOGOVOR", .text = Q(rstrdmMainoqIsTQNDOGOVOR), .width = 12},
              {.field = "DESCR", .hidden = true},
              {.field = "UDALENA", .hidden = true}});
}

void TfrmExportClientList::showEvent(QShowEvent* event) {
  comunits::TfmMainJVR::showEvent(event);
  // Runs FormShow at most once, and only if ShowExportClientList has not already called it.
  if (!shown_) comunits::Guard(this, [this] { FormShow(); });
}

void TfrmExportClientList::FormShow() {
  shown_ = true;
  // The bonus club is the only source of a bonus-club database, and none of any other.
  for (int item = srcYD; item <= srcBonusClub; ++item) {
    // A bonus-club window enables only the bonus-club source. Any other window enables every
    // source except the bonus club.
    rgSrc->Item(item)->setEnabled(bonusClub_ ? item == srcBonusClub : item != srcBonusClub);
  }
  rgSrc->SetSelected(bonusClub_ ? srcBonusClub : srcYDAndTQN);
  ApplyFilters();
  dbgClients->setFocus();
}

void TfrmExportClientList::ApplyFilters() {
  if (!clientsQuery_) return;
  const ClientFilterChoice choice{rgSrc->Selected(), rgClientsType->Selected(), rgState->Selected(),
                                  rgChecks->Selected()};
  // Filtering is turned off before the new text is set, and then back on.
  clientsQuery_->SetFiltered(false);
  clientsQuery_->SetFilter(ClientFilterText(choice, bonusClub_));
  clientsQuery_->SetFiltered(true);
  UpdateActions();
}

void TfrmExportClientList::UpdateActions() {
  // A missing, closed or empty query disables all three marking actions.
  const bool rows = clientsQuery_ && clientsQuery_->IsActive() && !clientsQuery_->IsEmpty();
  for (QAction* action : {acSelAll, acDeSelAll, acInvSel}) action->setEnabled(rows);
}

ExportClient TfrmExportClientList::RowClient(int row) const {
  const data::DataSet& ds = *clientsQuery_;
  auto value = [&](const char* name) { return Int(ds.Value(row, ds.FieldIndex(name))); };
  return ExportClient{value("CLIENT_ID"), value("CLIENT_WHO"), value("CLIENT_TQN"), value(kCheckField)};
}

void TfrmExportClientList::ToggleCurrent() {
  data::DataSet* ds = clientsQuery_;
  // Nothing is written with no open query, with no rows, or while a row is being inserted.
  if (!ds || !ds->IsActive() || ds->IsEmpty() || ds->State() == data::DataSetState::Insert) return;
  SetExportToWeb();
}

void TfrmExportClientList::SetExportToWeb() {
  const ExportClient client = RowClient(clientsQuery_->CurrentRow());
  // The new status is the opposite of the row's mark, so a row marked 1 is sent 0.
  ydadmin::SetExportToWeb(session_, schema_, client, client.rcheck == 0);
  RereadCurrentRow();
}

void TfrmExportClientList::RereadCurrentRow() {
  data::DataSet& ds = *clientsQuery_;
  const ExportClient client = RowClient(ds.CurrentRow());
  db::Params params;
  // The query's own parameters and active macros are copied so that the texts and "&shema" resolve
  // as in the list. The three key fields then narrow it to this client.
  for (const auto& [name, value] : ds.Params().Items()) params.Set(name, value);
  params.Set("client_id", client.clientId).Set("client_who", client.who).Set("client_tqn", client.isTqn);
  db::Macros macros;
  for (const data::Macro& macro : ds.Macros()) {
    if (macro.active) macros.emplace_back(macro.name.toStdString(), macro.value.toStdString());
  }
  const db::RowSet rows = session_.Query(ExportListRowSql(queryKind_).toStdString(), params, macros);
  if (rows.RowCount() == 0) {
    // No longer in web state 1: it leaves the list.
    (void)ds.Delete();
    return;
  }
  ds.Edit();
  try {
    for (int f = 0; f < ds.FieldCount(); ++f) {
      const data::FieldDef& field = ds.Field(f);
      // Only Data fields are copied from the re-read row. Each value is set as text, or as NULL.
      if (field.kind != data::FieldKind::Data) continue;
      const db::Field value = rows.First(field.name.toStdString());
      ds.SetFieldValue(f, value.IsNull() ? QVariant() : QVariant(QString::fromStdString(value.AsString())));
    }
    ds.Post();  // local: the list has no post routine
  } catch (...) {
    // A failed copy drops the half-edited row before the error goes on.
    ds.Cancel();
    throw;
  }
}

void TfrmExportClientList::SetAllChecks(int target) {
  data::DataSet* ds = clientsQuery_;
  if (!ds || !ds->IsActive()) return;
  const int recNo = ds->RecNo();
  std::vector<ExportClient> rows;
  rows.reserve(static_cast<std::size_t>(ds->RecordCount()));
  // Reads all the rows that RecordCount gives, so the bulk actions act only on what the query
  // currently lists.
  for (int row = 0; row < ds->RecordCount(); ++row) rows.push_back(RowClient(row));
  const std::vector<ExportClient> changes = ExportChanges(rows, target);
  // A refusal writes nothing: the list shows what the database holds before the refusal is reported.
  comunits::StoreAndReturn(*ds, this, {.recNo = recNo}, [&] {
    if (!changes.empty()) ApplyExportChanges(session_, schema_, changes);
  });
}

}  // namespace jvr::ydadmin
