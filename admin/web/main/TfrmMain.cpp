/*
 * Builds the web administration main window: the client list with its emitent row, tool bars,
 * marking actions and source/type filters, above a detail grid that starts hidden, plus the menus
 * and status bar. The constructor makes the data sets, then the actions, menus and panels in that
 * order, because the menus and tool bars insert actions that must already exist. FormCreate then
 * installs the grid handlers, fills the language menu and texts, and connects; user rights are
 * applied only after a successful connection. RunWebMainWindow is the runner that main registers.
 */
#include "admin/web/main/TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/MarkingActions.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/DmMain.h"
#include "admin/web/main/ClientList.h"
#include "admin/web/main/ClientSelection.h"
#include "admin/web/main/MainWindows.h"

namespace jvr::webadmin {

namespace {

// Widths of the five status panels, in the order StatusPanelTexts builds them: server, user,
// schema, emitent and filial.
constexpr std::array<int, 5> kPanelWidths{260, 200, 200, 140, 110};

}  // namespace

TfrmMain::TfrmMain(QWidget* owner, TdmMain& dm, Connector connector)
    : TAdminMainWindowOf(owner, dm, std::move(connector)) {
  // The program connects before it makes the window; a reconnection shows the login window again.
  if (!connector_) connector_ = [](TdmMain& d, QWidget* p) { return d.Connected() || d.ConnectToDB(p); };
  // The data sets come before the panels because the client grid and navigator bind to
  // qryClients_.
  qryClients_ = new data::DataSet(this);
  SetUpClientList(*qryClients_);
  qryLanguages_ = new data::DataSet(this);
  SetUpWebLanguages(*qryLanguages_);
  AddLoginTexts();

  // Actions come first: MakeMenus and MakeClientPanel add them to menus and tool bars, and
  // MakeWindowActions runs inside MakeActions before PlaceWindowActionsInMenus and WindowActionsAt
  // read the window actions.
  MakeActions();
  MakeMenus();

  auto* body = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*body, this);
  splDetail = new QSplitter(Qt::Vertical, pnlClient);
  splDetail->setObjectName("splDetail");
  splDetail->setChildrenCollapsible(false);
  // The list sits above the detail panel and they share height 3:2; neither pane can be collapsed
  // to nothing.
  splDetail->addWidget(MakeClientPanel());
  splDetail->addWidget(MakeDetailPanel());
  splDetail->setStretchFactor(0, 3);
  splDetail->setStretchFactor(1, 2);
  body->addWidget(splDetail, 1);
  // The detail panel starts hidden, and the detail toggles ask ShowDetail for it.
  pnlDetail->setVisible(false);

  MakeStatusPanels(kPanelWidths, false);

  resize(1180, 720);
}

void TfrmMain::MakeActions() {
  // Makes a named action on this window that runs `execute`, with an optional shortcut.
  const auto action = [this](const char* name, std::function<void()> execute, const QKeySequence& shortcut = {}) {
    return comunits::MakeFormAction(this, name, {}, shortcut, std::move(execute));
  };
  actReconnect = action("actReconnect", [this] { actReconnectExecute(); });
  actChangeScheme = action("actChangeScheme", [this] { actChangeSchemeExecute(); });
  actExit = action("actExit", [this] { close(); });
  actRegisterServices = action("actRegisterServices", [this] { actRegisterServicesExecute(); });
  actRegisterServices->setIcon(comunits::GlyphIcon(comunits::kRegisterServicesGlyph));
  actAbout = action("actAbout", [this] { actAboutExecute(); });
  MakeWindowActions();
  // The three marking actions pass 0, 1 and 2 for all, none and invert.
  acSelectAll = action("acSelectAll", [this] { ChangeSelection(0); });
  acSelectNone = action("acSelectNone", [this] { ChangeSelection(1); });
  acInvertSelection = action("acInvertSelection", [this] { ChangeSelection(2); });
  // Checking a toggle asks for detail 1, 2 or 3 (logins, journal, descriptions); unchecking it
  // sends the same 0 that actHideDetail sends.
  actShowLogins = action("actShowLogins", [this] { ShowDetail(actShowLogins->isChecked() ? 1 : 0); });
  actShowJournal = action("actShowJournal", [this] { ShowDetail(actShowJournal->isChecked() ? 2 : 0); });
  actShowDescribes = action("actShowDescribes", [this] { ShowDetail(actShowDescribes->isChecked() ? 3 : 0); });
  // The toggles are made checkable so their isChecked state tells the handlers which way the click
  // went.
  for (QAction* toggle : {actShowLogins, actShowJournal, actShowDescribes}) toggle->setCheckable(true);
  actHideDetail = action("actHideDetail", [this] { ShowDetail(0); });
}

void TfrmMain::MakeMenus() {
  const auto named = [](QMenu* made, const char* name) {
    made->setObjectName(name);
    return made;
  };
  // Top-level menus are added with empty titles and are told apart by object name.
  const auto menu = [this, &named](const char* name) { return named(MainMenu->addMenu(QString()), name); };
  miConnection = menu("miConnection");
  miConnection->addActions({actReconnect, actChangeScheme});
  miConnection->addSeparator();
  miConnection->addAction(actExit);

  miSettings = menu("miSettings");
  miObjects = menu("miObjects");
  // Called after miSettings and miObjects are made, and before the language entries and service
  // registration are appended to miSettings.
  PlaceWindowActionsInMenus();
  miSettings->addSeparator();
  MakeLanguageMenu(miSettings);
  miWebLanguage = named(miSettings->addMenu(QString()), "miWebLanguage");
  miSettings->addSeparator();
  miSettings->addAction(actRegisterServices);
  // A click on any item of the portal language submenu passes that item's data, read as an int, to
  // SelectWebLanguage.
  comunits::ConnectGuarded(miWebLanguage, &QMenu::triggered, this,
                           [this](QAction* entry) { SelectWebLanguage(entry->data().toInt()); });

  miHelp = menu("miHelp");
  miHelp->addAction(actAbout);

  pmClients = new QMenu(this);
  pmClients->setObjectName("pmClients");
  pmClients->addActions({actShowLogins, actShowJournal, actShowDescribes, actHideDetail});
  pmClients->addSeparator();
  // The list and detail context menus share the same find, sort, filter and report actions.
  pmClients->addActions({acFind, acSort, acFilter, acReport});
  pmDetail = new QMenu(this);
  pmDetail->setObjectName("pmDetail");
  pmDetail->addActions({acFind, acSort, acFilter, acReport});
}

QWidget* TfrmMain::MakeClientPanel() {
  auto* panel = new QWidget(pnlClient);
  panel->setObjectName("pnlClients");
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* emitentRow = new QHBoxLayout;
  btnSelectEmitent = new QPushButton(panel);
  btnSelectEmitent->setObjectName("btnSelectEmitent");
  comunits::ConnectGuarded(btnSelectEmitent, &QPushButton::clicked, this, [this] { acEmitentPickExecute(); });
  lbEmitent = new QLabel(panel);
  lbEmitent->setObjectName("lbEmitent");
  QFont bold = lbEmitent->font();
  bold.setBold(true);
  lbEmitent->setFont(bold);
  emitentRow->addWidget(btnSelectEmitent);
  emitentRow->addWidget(lbEmitent, 1);
  layout->addLayout(emitentRow);

  tbClients = new QToolBar(panel);
  tbClients->setObjectName("tbClients");
  tbClients->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  dbnClients = new comunits::DBNavigator(panel);
  dbnClients->setObjectName("dbnClients");
  // Only first, prior, next, last and refresh are shown; each bit is 1 shifted by that button's
  // index.
  dbnClients->SetVisibleButtons((1u << comunits::DBNavigator::nbFirst) | (1u << comunits::DBNavigator::nbPrior) |
                                (1u << comunits::DBNavigator::nbNext) | (1u << comunits::DBNavigator::nbLast) |
                                (1u << comunits::DBNavigator::nbRefresh));
  tbClients->addWidget(dbnClients);
  tbClients->addSeparator();
  tbClients->addActions(WindowActionsAt(ActionPlace::ClientBar));
  tbClients->addSeparator();
  comunits::AddMarkingActions(*tbClients, acSelectAll, acSelectNone, acInvertSelection);
  tbClients->addSeparator();
  tbClients->addAction(actRegisterServices);
  layout->addWidget(tbClients);

  auto* listRow = new QHBoxLayout;
  grClients = new comunits::DBGrid(panel);
  grClients->SetTextsKeptWhole(true);
  grClients->setObjectName("grClients");
  grClients->setContextMenuPolicy(Qt::CustomContextMenu);
  // The grid and the navigator share qryClients_ and so share its current row.
  grClients->SetDataSet(qryClients_);
  dbnClients->SetDataSet(qryClients_);
  listRow->addWidget(grClients, 1);
  auto* filters = new QVBoxLayout;
  // Each box has three choices with empty titles; the source starts at 0 and the client type at 2,
  // the same as ClientFilterChoice's defaults.
  rgSrc = new comunits::RadioGroupBox(panel, "rgSrc", {}, QStringList(3, QString()), 0);
  rgClientsType = new comunits::RadioGroupBox(panel, "rgClientsType", {}, QStringList(3, QString()), 2);
  for (comunits::RadioGroupBox* box : {rgSrc, rgClientsType}) {
    box->setFixedWidth(170);
    // A change in either box runs ApplyFilters.
    box->OnSelected(this, [this](int) { ApplyFilters(); });
    filters->addWidget(box);
  }
  filters->addStretch(1);
  listRow->addLayout(filters);
  layout->addLayout(listRow, 1);

  // The detail tool bar stands below the client list, outside the detail panel, so that its
  // toggles stay where they are while the panel is hidden.
  tbDetail = new QToolBar(panel);
  tbDetail->setObjectName("tbDetail");
  tbDetail->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbDetail->addActions({actShowLogins, actShowJournal, actShowDescribes});
  tbDetail->addSeparator();
  tbDetail->addActions(WindowActionsAt(ActionPlace::DetailBar));
  layout->addWidget(tbDetail);
  // The context menu opens at the click point, mapped from viewport coordinates to the screen.
  connect(grClients, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmClients->popup(grClients->viewport()->mapToGlobal(at)); });
  return panel;
}

QWidget* TfrmMain::MakeDetailPanel() {
  pnlDetail = new QWidget(pnlClient);
  pnlDetail->setObjectName("pnlDetail");
  auto* layout = new QVBoxLayout(pnlDetail);
  layout->setContentsMargins(0, 0, 0, 0);
  grDetail = new comunits::DBGrid(pnlDetail);
  grDetail->setObjectName("grDetail");
  grDetail->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(grDetail, 1);
  connect(grDetail, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmDetail->popup(grDetail->viewport()->mapToGlobal(at)); });
  return pnlDetail;
}

void TfrmMain::FormCreate() {
  // The base window's setup runs before this window's handlers and texts are added.
  comunits::TfmMainJVR::FormCreate();
  InstallGridHandlers();
  StartupDone = false;
  BuildLanguageMenu();
  ApplyTexts();
  SelectedCount = 0;
  lbEmitent->clear();
  // On a failed connection FormCreate stops here, and ApplyUserRights is not called.
  if (!Connect()) return;
  ApplyUserRights();
}

// Hands the data module to the shared main-window runner, with TfrmMain as the window type.
int RunWebMainWindow(TdmMain& dm) { return admincommon::RunMainWindow<TfrmMain>(dm); }

}  // namespace jvr::webadmin
