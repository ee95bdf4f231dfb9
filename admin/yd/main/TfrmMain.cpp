/*
 * Main window of the YD administrator: a grid over one of three client lists, a filter panel of
 * radio groups, a description box, a toolbar, menus and status panels. All three lists are built
 * up front; clientsQuery_ points at the one shown. ApplyFilters, RowOutOfExchange, ToggleCheck,
 * UpdateActions and ShowDescription all return early, or report no rows, while clientsQuery_ is
 * null. FirstShow applies the saved sorts, installs the grid painter and key handling, sets the
 * texts and, only when connected, filters and reads EXPORT_NEW_CLIENT. The grey row painting
 * depends on that parameter.
 */
#include "admin/yd/main/TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/forms/GridCellPainter.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/ColourLegend.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/yd/DmMain.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/main/MainWindows.h"

namespace jvr::ydadmin {

namespace {

using comunits::Q;

// A client out of the exchange (red, green and blue 221).
const QColor kOutOfExchange(221, 221, 221);

// One width per status panel, in the order FillStatusBar fills them: server, user, scheme,
// emitent, filial.
constexpr std::array<int, 5> kPanelWidths{300, 200, 200, 120, 100};

}  // namespace

TfrmMain::TfrmMain(QWidget* owner, TdmMain& dm, Connector connector)
    : TAdminMainWindowOf(owner, dm, std::move(connector)) {
  // Without a connector given, the data module's own connection dialog is used.
  if (!connector_) connector_ = [](TdmMain& d, QWidget* p) { return d.ConnectToDB(p); };
  for (ClientList list : {ClientList::NoTQN, ClientList::IsTQN, ClientList::BonusClub}) {
    auto* query = new data::DataSet(this);
    SetUpClientQuery(*query, list);
    // The array is indexed by the enum's value; Query(list) relies on this same indexing.
    queries_[static_cast<std::size_t>(list)] = query;
  }

  auto* body = new QHBoxLayout(pnlClient);
  comunits::SetWindowMargins(*body, this);
  auto* left = new QVBoxLayout;
  body->addLayout(left, 1);
  grClients = new comunits::DBGrid(pnlClient);
  grClients->SetTextsKeptWhole(true);
  grClients->setObjectName("grClients");
  grClients->setContextMenuPolicy(Qt::CustomContextMenu);
  left->addWidget(grClients, 1);
  memDescr = new QPlainTextEdit(pnlClient);
  memDescr->setObjectName("memDescr");
  memDescr->setReadOnly(true);
  memDescr->setMaximumHeight(70);
  memDescr->setTabChangesFocus(true);
  left->addWidget(memDescr);
  body->addWidget(MakeFilterPanel());

  dbnClients = new comunits::DBNavigator(this);
  dbnClients->setObjectName("dbnClients");
  // Only the moving buttons and refresh are shown, each chosen by its bit in the mask.
  dbnClients->SetVisibleButtons((1u << comunits::DBNavigator::nbFirst) | (1u << comunits::DBNavigator::nbPrior) |
                                (1u << comunits::DBNavigator::nbNext) | (1u << comunits::DBNavigator::nbLast) |
                                (1u << comunits::DBNavigator::nbRefresh));
  tbMain->addWidget(dbnClients);
  tbMain->addSeparator();

  MakeStatusPanels(kPanelWidths, true);
  MakeMenus();
  tbMain->addAction(acExportClientList);
  // The toolbar shows this action as text, not an icon.
  if (auto* button = qobject_cast<QToolButton*>(tbMain->widgetForAction(acExportClientList)))
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);

  // A double click opens the card only while actEditClient is enabled, that is, while there are
  // rows.
  connect(grClients, &QTableView::doubleClicked, this, [this] {
    if (actEditClient->isEnabled()) actEditClient->trigger();
  });
  // A double click on the grid's row panel unchecks every client.
  connect(grClients->verticalHeader(), &QHeaderView::sectionDoubleClicked, acDeSelAll, &QAction::trigger);
  connect(grClients, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmClients->popup(grClients->viewport()->mapToGlobal(at)); });
  resize(1100, 640);
}

void TfrmMain::MakeMenus() {
  // Shared helper: each action belongs to the window, gets an object name and an optional
  // shortcut, and runs `execute` when triggered.
  const auto action = [this](const char* name, std::function<void()> execute, const QKeySequence& shortcut = {}) {
    return comunits::MakeFormAction(this, name, {}, shortcut, std::move(execute));
  };
  actExchangeSettings = action("actExchangeSettings", [this] { actExchangeSettingsExecute(); });
  actRegisterServices = action("actRegisterServices", [this] { actRegisterServicesExecute(); });
  acDRRequest = action("acDRRequest", [this] { acDRRequestExecute(); });
  acExportClientList = action("acExportClientList", [this] { acExportClientListExecute(); });
  actEditClient = action("actEditClient", [this] { actEditClientExecute(); });
  acReloadTRN = action(
      "acReloadTRN", [this] { acReloadTRNExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_T));
  // Created disabled and hidden: nothing in the window offers it.
  acReloadTRN->setEnabled(false);
  acReloadTRN->setVisible(false);
  actChangeScheme = action("actChangeScheme", [this] { actChangeSchemeExecute(); });
  actReconnect = action("actReconnect", [this] { actReconnectExecute(); });
  actAbout = action("actAbout", [this] { actAboutExecute(); });
  actExit = action("actExit", [this] { close(); });
  acSelAll = action("acSelAll", [this] { SetAllChecks(1); });
  acDeSelAll = action("acDeSelAll", [this] { SetAllChecks(0); });
  acInvSel = action("acInvSel", [this] { SetAllChecks(2); });
  // Hidden, yet still reachable: the row panel's double click triggers acDeSelAll.
  for (QAction* hidden : {acSelAll, acDeSelAll, acInvSel}) hidden->setVisible(false);
  // Offered by the window but doing nothing.
  actSendEmail = action("actSendEmail", {});
  actShowJournal = action("actShowJournal", {});
  actHideDetail = action("actHideDetail", {});
  actExportClientList = action("actExportClientList", {});

  miConnection = MainMenu->addMenu(QString());
  miConnection->setObjectName("miConnection");
  miConnection->addAction(actReconnect);
  miConnection->addAction(actChangeScheme);
  miConnection->addSeparator();
  miConnection->addAction(actExit);
  miSettings = MainMenu->addMenu(QString());
  miSettings->setObjectName("miSettings");
  miSettings->addAction(acReloadTRN);
  miSettings->addAction(actExchangeSettings);
  MakeLanguageMenu(miSettings);
  miSettings->addAction(actRegisterServices);
  miRequests = MainMenu->addMenu(QString());
  miRequests->setObjectName("miRequests");
  miRequests->addAction(acDRRequest);
  miHelp = MainMenu->addMenu(QString());
  miHelp->setObjectName("miHelp");
  miHelp->addAction(actAbout);

  pmClients = new QMenu(this);
  pmClients->setObjectName("pmClients");
  pmClients->addAction(acReloadTRN);
  pmClients->addSeparator();
  pmClients->addAction(acFind);
  pmClients->addAction(acSort);
  pmClients->addAction(acFilter);
  pmClients->addAction(acReport);
}

QWidget* TfrmMain::MakeFilterPanel() {
  auto* panel = new QWidget(pnlClient);
  panel->setObjectName("pnlFilter");
  panel->setFixedWidth(200);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  // Three items each; texts come from ApplyTexts.
  const auto radioGroup = [this, panel](const char* name) {
    // Each group starts with three blank items, so that SetFilterChoice and ApplyTexts can address
    // them before texts exist.
    auto* box = new comunits::RadioGroupBox(panel, name, {}, QStringList(3, QString()));
    panel->layout()->addWidget(box);
    // Every new selection reapplies the filter at once.
    box->OnSelected(this, [this](int) { ApplyFilters(); });
    return box;
  };
  gbSource = radioGroup("gbSource");
  gbClientsType = radioGroup("gbClientsType");
  gbState = radioGroup("gbState");
  gbChecks = radioGroup("gbChecks");
  // Hidden, yet its selection still goes into FilterChoice and so into the filter text.
  gbChecks->setVisible(false);
  gbLegend = new QGroupBox(panel);
  gbLegend->setObjectName("gbLegend");
  auto* legend = new comunits::ColourLegend(gbLegend, {kOutOfExchange}, QSize(24, 16), true);
  (new QHBoxLayout(gbLegend))->addWidget(legend);
  lbLegend = legend->Caption(0);
  layout->addWidget(gbLegend);
  layout->addStretch(1);
  // Starts every group at the default choice.
  SetFilterChoice(ClientFilterChoice{});
  return panel;
}

void TfrmMain::FormCreate() {
  comunits::TfmMainJVR::FormCreate();
  BuildLanguageMenu();
  (void)ConnectSession();
}

data::DataSet& TfrmMain::Query(ClientList list) const { return *queries_[static_cast<std::size_t>(list)]; }

ClientFilterChoice TfrmMain::FilterChoice() const {
  return ClientFilterChoice{gbSource->Selected(), gbClientsType->Selected(), gbState->Selected(), gbChecks->Selected()};
}

void TfrmMain::SetFilterChoice(const ClientFilterChoice& choice) {
  gbSource->SetSelected(choice.source);
  gbClientsType->SetSelected(choice.clientType);
  gbState->SetSelected(choice.state);
  gbChecks->SetSelected(choice.selection);
}

void TfrmMain::ApplyFilters() {
  if (!clientsQuery_) return;
  // Filtering is switched off before the text changes and on again after, so the new text takes
  // effect.
  clientsQuery_->SetFiltered(false);
  clientsQuery_->SetFilter(ClientFilterText(FilterChoice()));
  clientsQuery_->SetFiltered(true);
  UpdateActions();
  ShowDescription();
}

bool TfrmMain::RowOutOfExchange(int row) const {
  // Rows outside the list, or no list at all, are never painted grey.
  if (!clientsQuery_ || row < 0 || row >= clientsQuery_->RecordCount()) return false;
  const data::DataSet& q = *clientsQuery_;
  return OutOfExchange(q.Value(row, q.FieldIndex("JVR_STATE_ID")).toInt(),
                       q.Value(row, q.FieldIndex("EXPORT_TO_JVR")).toInt(), dm_.ExportNewClient);
}

void TfrmMain::InstallPainter() {
  comunits::IDBGrid* grid = GridInterface(grClients);
  if (!grid) return;
  grid->SetOnDrawCell([this](comunits::IDBGrid& g, QPainter& painter, const QStyleOptionViewItem& state,
                             const QRect& rect, comunits::GridField field) {
    const QModelIndex index = grClients->indexAt(rect.center());
    const bool rcheck = field && field.dataSet->Field(field.index).name == "RCHECK";
    // The check box column keeps its normal look even on a grey row.
    if (rcheck || !index.isValid() || !RowOutOfExchange(index.row()))
      return comunits::PaintGridCell(g, painter, state, rect, field, {"RCHECK"});
    QStyleOptionViewItem grey(state);
    grey.palette.setColor(QPalette::Base, kOutOfExchange);
    return comunits::PaintGridCell(g, painter, grey, rect, field, {"RCHECK"});
  });
  grid->SetOnKeyDown([this](comunits::IDBGrid&, int& key, Qt::KeyboardModifiers modifiers) {
    // Only keys pressed without modifiers are handled (the keypad flag alone is allowed); any
    // other combination reaches the grid unchanged.
    if (modifiers != Qt::NoModifier && modifiers != Qt::KeypadModifier) return;
    if (key == Qt::Key_Space) {
      // Setting key to 0 keeps the grid from also handling the space.
      key = 0;
      // Guard catches an error from the toggle and shows it in this window.
      comunits::Guard(this, [this] { ToggleCheck(); });
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && actEditClient->isEnabled()) {
      // The keyboard's way to the client card (the mouse double-clicks).
      key = 0;
      actEditClient->trigger();
    }
  });
  grid->SetOnCellClick([this](comunits::IDBGrid&, comunits::GridField field) {
    // A click on any other column only moves the cursor.
    if (field && field.dataSet->Field(field.index).name == "RCHECK") comunits::Guard(this, [this] { ToggleCheck(); });
  });
}

void TfrmMain::FirstShow() {
  for (data::DataSet* query : queries_) {
    // A failed saved sort is reported for that list and the loop goes on to the rest.
    dm_.ApplySavedSort(*query, [this](const std::string& message) { comunits::ShowGuardError(this, message); });
  }
  InstallPainter();
  grClients->setFocus();
  ApplyTexts();
  if (dm_.Connected()) {
    ApplyFilters();
    // Read after ApplyFilters, so UpdateActions below and the repaint after it are what first use
    // the value just read.
    dm_.ExportNewClient = dm_.GetParamDefault("EXPORT_NEW_CLIENT") == "1";
  }
  UpdateActions();
  // Repaints the rows already drawn, since RowOutOfExchange depends on ExportNewClient.
  grClients->viewport()->update();
}

void TfrmMain::SaveSortOrders(comunits::GuardedSteps& save) {
  // Each list's save is added as its own step of `save`.
  for (data::DataSet* query : queries_) save.Run([this, query] { dm_.SaveQuerySort(*query); });
}

void TfrmMain::ToggleCheck() {
  data::DataSet* q = clientsQuery_;
  // Does nothing on a read-only list or while a row is already being edited.
  if (!q || !q->IsActive() || q->IsEmpty() || q->ReadOnly() || q->IsEditing()) return;
  const int check = q->FieldIndex("RCHECK");
  q->Edit();
  // A mark of 1 becomes 0, and any other value, 0 or NULL, becomes 1.
  q->SetFieldValue(check, q->FieldValue(check).toInt() == 1 ? 0 : 1);
  q->Post();
}

void TfrmMain::UpdateActions() {
  const bool rows = clientsQuery_ && clientsQuery_->IsActive() && !clientsQuery_->IsEmpty();
  actEditClient->setEnabled(rows);
  // E-mail needs a current row whose address is not blank after trimming.
  actSendEmail->setEnabled(rows && !clientsQuery_->FieldValue("E_MAIL").toString().trimmed().isEmpty());
  acExportClientList->setEnabled(dm_.ExportNewClient);
  // Exchange settings are offered only when at least one service is registered on this computer.
  actExchangeSettings->setVisible(services_.Registered != 0);
  actRegisterServices->setVisible(dm_.RegisterMode);
}

void TfrmMain::ShowDescription() {
  const bool rows = clientsQuery_ && clientsQuery_->IsActive() && !clientsQuery_->IsEmpty();
  memDescr->setPlainText(rows ? clientsQuery_->FieldValue("DESCR").toString() : QString());
}

void TfrmMain::FillStatusBar() {
  QStringList texts{Q(rstrServerName + dm_.GetServerName()), Q(rstrUserName + dm_.GetUserName()),
                    Q(vrstrActiveSheme + ": " + dm_.ActiveScheme), Q(rstrEmitentName), Q(rstrFilialName)};
  // Without a connection, the emitent and filial panels show their labels alone.
  if (dm_.Connected()) {
    texts[3] += Q(dm_.GV_EMITENT());
    texts[4] += Q(dm_.GV_FILIAL());
  }
  // stPanels holds the five panels made from kPanelWidths, so each gets one text, also as its tool
  // tip.
  for (std::size_t i = 0; i < stPanels.size(); ++i) {
    stPanels[i]->setText(texts[static_cast<int>(i)]);
    stPanels[i]->setToolTip(texts[static_cast<int>(i)]);
  }
}

// Creates this window over `dm` and runs it until it closes.
int RunYDMainWindow(TdmMain& dm) { return admincommon::RunMainWindow<TfrmMain>(dm); }

}  // namespace jvr::ydadmin
