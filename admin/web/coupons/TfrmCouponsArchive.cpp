/*
 * Builds the archive window: a read-only list of the schema's archive sessions, a date picker, and
 * the archive and close buttons. A click checks connected programs and the latest unfinished
 * session, lets DecideArchive pick a step, then starts an ArchiveRun that holds the shared session
 * until its callback reaches RunEnded. While run_ is set, SetRunning keeps every command disabled
 * and Running() makes both button handlers return at once. RunEnded reports the outcome and
 * reloads the list. FormShow opens the list, so it has to run before the window is used.
 */
#include "admin/web/coupons/TfrmCouponsArchive.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/DateForms.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBGridIntObj.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/coupons/CouponRules.h"
#include "admin/web/coupons/CouponsCalls.h"
#include "platform/db/Session.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// The form keeps a reference to the session, so a null pointer is refused here, before the
// reference is bound in the initializer list.
db::Session& RequireSession(db::Session* session) {
  if (!session) throw std::invalid_argument("TfrmCouponsArchive: no session");
  return *session;
}

// Copies year, month and day field by field, so DecideArchive compares calendar days with no time
// of day.
std::chrono::sys_days Day(const QDate& date) {
  return std::chrono::sys_days{std::chrono::year{date.year()} / std::chrono::month{unsigned(date.month())} /
                               std::chrono::day{unsigned(date.day())}};
}

}  // namespace

TfrmCouponsArchive::TfrmCouponsArchive(QWidget* owner, const QString& schema, db::Session* session)
    : comunits::TfmMainJVR(owner), session_(RequireSession(session)), schema_(schema.toStdString()) {
  setObjectName("frmCouponsArchive");
  setWindowTitle(Q(vrstrArchiveCouponsCaption));
  setMinimumSize(560, 360);

  oqArchiveData = new data::DataSet(this);
  oqArchiveData->setObjectName("oqArchiveData");
  // State 3 marks a finished session; state_text carries the text bound to :vcomplete or :verror,
  // so the grid shows words instead of the code. &shema, &ORDER and &FIELD are macros filled in
  // before the query runs.
  oqArchiveData->SetSql(
      "SELECT id, date_of, state, "
      "CASE WHEN state = 3 THEN CAST(:vcomplete AS text) ELSE CAST(:verror AS text) END AS state_text, "
      "archive_date FROM &shema.v_archive_data &ORDER &FIELD");
  // The list is sorted by date_of ascending, so the greatest date is the last row, which
  // RefreshList selects.
  oqArchiveData->SetMacro("ORDER", "ORDER BY");
  oqArchiveData->SetMacro("FIELD", "date_of");
  oqArchiveData->SetKeyFields("ID");
  oqArchiveData->SetReadOnly(true);
  oqArchiveData->SetParam("vcomplete", vrstrComplete);
  oqArchiveData->SetParam("verror", vrstrArchiveError);
  oqArchiveData->SetSession(&session_);
  comunits::fSetShemaComponent(oqArchiveData, Q(schema_));  // throws for anything but a plain identifier

  DBNavigator1 = new comunits::DBNavigator(tbMain);
  DBNavigator1->setObjectName("DBNavigator1");
  DBNavigator1->SetVisibleButtons(comunits::DBNavigator::kBrowseButtons);
  DBNavigator1->SetDataSet(oqArchiveData);
  tbMain->addWidget(DBNavigator1);

  auto* client = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*client, this);
  dbgArchiveData = new comunits::DBGrid(pnlClient);
  dbgArchiveData->setObjectName("dbgArchiveData");
  // A custom policy makes the grid emit customContextMenuRequested, which the lambda below turns
  // into popMenu at the click position.
  dbgArchiveData->setContextMenuPolicy(Qt::CustomContextMenu);
  client->addWidget(dbgArchiveData, 1);

  auto* archive = new QHBoxLayout;
  lblDateOf = new QLabel(Q(vrstrArchiveCouponsDate), pnlClient);
  lblDateOf->setObjectName("lblDateOf");
  dtpArchiveDate = new QDateEdit(pnlClient);
  dtpArchiveDate->setObjectName("dtpArchiveDate");
  dtpArchiveDate->setCalendarPopup(true);
  dtpArchiveDate->setDisplayFormat(data::kDateForm);
  lblDateOf->setBuddy(dtpArchiveDate);
  btnArchiveCoupons = new QPushButton(Q(vrstrArchiveCoupons), pnlClient);
  btnArchiveCoupons->setObjectName("btnArchiveCoupons");
  archive->addWidget(lblDateOf);
  archive->addWidget(dtpArchiveDate);
  archive->addWidget(btnArchiveCoupons);
  archive->addStretch(1);
  client->addLayout(archive);

  auto* bottom = new QHBoxLayout;
  pbArchive = new QProgressBar(pnlClient);
  pbArchive->setObjectName("pbArchive");
  pbArchive->setRange(0, 0);  // no count is known: the bar only shows that the run goes on
  pbArchive->setTextVisible(false);
  pbArchive->setMaximumHeight(16);
  pbArchive->hide();
  bottom->addWidget(pbArchive, 1);
  bottom->addStretch(1);
  btnClose = new QPushButton(Q(rstrClose), pnlClient);
  btnClose->setObjectName("btnClose");
  comunits::DialogButton(*btnClose, comunits::ButtonRow::kCloseGlyph);
  // Not auto-default, so Enter in the date edit does not press Close.
  btnClose->setAutoDefault(false);
  bottom->addWidget(btnClose);
  client->addLayout(bottom);
  sbMain->hide();

  // The four list actions get one text each, used both as label and tooltip.
  for (auto [action, text] : {std::pair{acFind, &rstrFind}, std::pair{acSort, &rstrSort},
                              std::pair{acFilter, &rstrFilter}, std::pair{acReport, &rstrReport}}) {
    action->setText(Q(*text));
    action->setToolTip(Q(*text));
  }
  popMenu = new QMenu(this);
  popMenu->setObjectName("popMenu");
  popMenu->addActions({acFind, acSort, acFilter, acReport});
  connect(dbgArchiveData, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popMenu->popup(dbgArchiveData->viewport()->mapToGlobal(at)); });
  comunits::ConnectGuarded(btnArchiveCoupons, &QPushButton::clicked, this, [this] { btnArchiveCouponsClick(); });
  comunits::ConnectGuarded(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  resize(640, 420);
}

TfrmCouponsArchive::~TfrmCouponsArchive() = default;

// The base form's setup runs first; the grid options apply only when GridInterface finds an
// IDBGrid for the grid.
void TfrmCouponsArchive::FormCreate() {
  comunits::TfmMainJVR::FormCreate();
  if (comunits::IDBGrid* grid = GridInterface(dbgArchiveData)) {
    grid->SetOptions(comunits::dgTitles | comunits::dgIndicator | comunits::dgColumnResize | comunits::dgColLines |
                     comunits::dgRowLines | comunits::dgTabs | comunits::dgConfirmDelete | comunits::dgCancelOnExit);
  }
}

// Closes and reopens the query so the list is current each time the form is shown; the column
// table is applied after Open, to the fields the query returned, hiding ID and STATE because
// STATE_TEXT shows the state.
void TfrmCouponsArchive::FormShow() {
  if (oqArchiveData->IsActive()) oqArchiveData->Close();
  oqArchiveData->Open();
  comunits::ApplyColumnTable(
      *oqArchiveData, {{.field = "ID", .hidden = true},
                       {.field = "DATE_OF", .text = Q(vrstrDateOfArchive), .width = 20},
                       {.field = "STATE", .hidden = true},
                       {.field = "STATE_TEXT", .text = Q(vrstrArchiveState), .width = 26, .stretch = true},
                       {.field = "ARCHIVE_DATE", .text = Q(vrstrDateForArchive), .width = 20, .midnightAsDate = true}});
  dbgArchiveData->SetDataSet(oqArchiveData);
  const QDate today = QDate::currentDate();
  // Defaults to the first of the current month, a day that is never after today.
  dtpArchiveDate->setDate(QDate(today.year(), today.month(), 1));
}

bool TfrmCouponsArchive::HasActiveSessions() { return webadmin::HasActiveSessions(session_); }

void TfrmCouponsArchive::btnArchiveCouponsClick() {
  // A click while a run holds the session does nothing.
  if (Running()) return;
  const bool sessions = HasActiveSessions();
  // With other programs connected the unfinished lookup is skipped: the sessions refusal is judged
  // first anyway, and the query would only use the session for nothing.
  const std::optional<std::int64_t> unfinished = sessions ? std::nullopt : UnfinishedArchiveId(session_, schema_);
  switch (DecideArchive(sessions, Day(dtpArchiveDate->date()), Day(QDate::currentDate()), unfinished)) {
    case ArchiveStep::RefuseSessions:
      (void)comunits::MessageDlgLang(ActiveSessionsMessage(schema_), comunits::mtWarning, comunits::kMbOK, 0, this);
      return;
    case ArchiveStep::RefuseDate:
      (void)comunits::MessageDlgLang(vrstrSelectDateWarning, comunits::mtWarning, comunits::kMbOK, 0, this);
      return;
    // Cancel leaves everything as it was; OK continues the unfinished session under its own id.
    case ArchiveStep::AskContinue:
      if (comunits::MessageDlgLang(vrstrLastSessionErrorCont, comunits::mtWarning, comunits::kMbOKCancel, 0, this) !=
          comunits::mrOk)
        return;
      StartRun(*unfinished);
      return;
    case ArchiveStep::StartNew:
      // Id 0 asks ArchiveRun for a new session.
      StartRun(0);
      return;
  }
}

void TfrmCouponsArchive::StartRun(std::int64_t archiveId) {
  const QDate date = dtpArchiveDate->date();
  // The chosen date at midnight.
  const db::Timestamp day{date.year(), date.month(), date.day(), 0, 0, 0};
  // Commands are disabled before the run is created; if creating it throws, they are enabled again
  // and the exception passes on to the click handler.
  SetRunning(true);
  try {
    // The callback reaches RunEnded when the run finishes; run_ owns the run until then, and
    // Running() tests it.
    run_ = std::make_unique<ArchiveRun>(this, session_, day, archiveId,
                                        [this](const ArchiveOutcome& outcome) { RunEnded(outcome); });
  } catch (...) {
    SetRunning(false);
    throw;
  }
}

// Releases the run and enables the commands before any message box, then reports success, a
// database error worded by DescribeArchiveFailure, or any other error.
void TfrmCouponsArchive::RunEnded(const ArchiveOutcome& outcome) {
  run_.reset();  // the run has handed the session back
  SetRunning(false);
  if (outcome.Ok()) {
    (void)comunits::MessageDlgLang(vrstrArchiveComplete, comunits::mtInformation, comunits::kMbOK, 0, this);
  } else if (outcome.dbError) {
    const ArchiveFailure failure = DescribeArchiveFailure(*outcome.dbError, schema_);
    (void)comunits::MessageDlgLang(failure.text, failure.dlgType, comunits::kMbOK, 0, this);
  } else {
    comunits::ShowErrorBox(this, outcome.otherError);
  }
  // The list is reloaded whatever the outcome, under Guard.
  comunits::Guard(this, [this] { RefreshList(); });
}

// Refresh keeps an open list current; a closed one is opened instead.
void TfrmCouponsArchive::RefreshList() {
  if (oqArchiveData->IsActive())
    oqArchiveData->Refresh();
  else
    oqArchiveData->Open();
  oqArchiveData->Last();  // the session just run
}

void TfrmCouponsArchive::SetRunning(bool running) {
  // Nothing else may use the session while the run has it: the list, its dialogs and the commands
  // wait, the progress bar shows the run goes on.
  for (QWidget* part : {static_cast<QWidget*>(tbMain), static_cast<QWidget*>(MainMenu),
                        static_cast<QWidget*>(dbgArchiveData), static_cast<QWidget*>(dtpArchiveDate),
                        static_cast<QWidget*>(btnArchiveCoupons), static_cast<QWidget*>(btnClose)}) {
    part->setEnabled(!running);
  }
  // Actions are not widgets, so disabling the toolbar, menu and grid leaves them enabled; each is
  // switched on its own.
  for (QAction* action : {acFind, acSort, acFilter, acReport}) action->setEnabled(!running);
  pbArchive->setVisible(running);
  // The busy cursor stays over the window until the run ends.
  if (running)
    setCursor(Qt::BusyCursor);
  else
    unsetCursor();
}

// Ignored while a run goes on, so the window stays open until RunEnded.
void TfrmCouponsArchive::btnCloseClick() {
  if (Running()) return;
  bool ask = true;  // a question that cannot be answered is asked
  try {
    // If the lookup throws a std::exception, ask stays true and the user is asked instead of the
    // window closing silently.
    ask = AskBeforeClose(UnfinishedArchiveId(session_, schema_));
  } catch (const std::exception&) {
  }
  if (!ask) {
    // No unfinished session: the window closes as rejected with no question.
    done(QDialog::Rejected);
    return;
  }
  if (comunits::MessageDlgLang(vrstrLastSessionErrorExit, comunits::mtWarning, comunits::kMbOKCancel, 0, this) ==
      comunits::mrOk)
    done(QDialog::Accepted);
}

// Escape and the window's frame arrive here; sending them through btnCloseClick gives them the
// same question and the same refusal while a run goes on, instead of closing the dialog at once.
void TfrmCouponsArchive::reject() {
  comunits::Guard(this, [this] { btnCloseClick(); });
}

}  // namespace jvr::webadmin
