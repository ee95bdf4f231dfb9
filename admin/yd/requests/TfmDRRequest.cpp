/*
 * Builds and drives the requests window. The constructor sets up one dataset, OraQuery1, with the
 * joined request query, lays out the period, radio filters, legend, toolbar and grid on it, and
 * wires their updates. FormShow reads the list for the chosen period, and the radio choices filter
 * the loaded rows without reading them again. The accept and refuse actions collect the checked
 * rows, ask for confirmation (and for accepted recharges or debits possibly for terms), run
 * RequestRules and read the list again. The automatic acceptance flags, read on creation and after
 * the settings dialog, decide together with the list's content which actions are enabled.
 */
#include "admin/yd/requests/TfmDRRequest.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/DataSetModel.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/period/ScrollDateTime.h"
#include "ComUnits/texts/ComResources.h"
#include "ComUnits/widgets/ColourLegend.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/MarkingActions.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/common/requests/RequestList.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/requests/DRParams.h"
#include "admin/yd/requests/RequestsWindows.h"
#include "platform/db/Session.h"

namespace jvr::ydadmin {

namespace {

using comunits::Q;
using comunits::QTexts;

}  // namespace

TfmDRRequest::TfmDRRequest(QWidget* owner, const QString& schema, db::Session* session)
    : comunits::TMainBaseForm(owner, schema, session) {
  setObjectName("fmDRRequest");
  // The macros make the query's ordering clause sort by REQUEST_ID. The key is the pair of kind
  // and id, since the rows come from separate request views.
  OraQuery1->SetSql(DRRequestSql());
  OraQuery1->SetMacro("ORDER", "ORDER BY");
  OraQuery1->SetMacro("FIELD", "REQUEST_ID");
  OraQuery1->SetKeyFields("TYPE_CHANGE;REQUEST_ID");
  // Texts are bound before the first open. The 30-day period bound here is replaced by sdtPeriod's
  // period when FormShow calls SetFilterClick.
  BindDRRequestTexts(*OraQuery1);
  BindDRRequestPeriod(*OraQuery1, QDate::currentDate().addDays(-30), QDate::currentDate());

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);

  auto* top = new QHBoxLayout;
  sdtPeriod = new comunits::TScrollDateTime(pnlClient);
  sdtPeriod->setObjectName("sdtPeriod");
  btnSetFilter = new QPushButton(pnlClient);
  btnSetFilter->setObjectName("btnSetFilter");
  top->addWidget(sdtPeriod);
  top->addWidget(btnSetFilter);
  top->addStretch();
  layout->addLayout(top);

  // The filters and the legend stand in a row above the list, which keeps the window's whole width
  // and leaves the screen's height to its rows.
  auto* filters = new QHBoxLayout;
  // Every radio group reapplies the client filter as soon as its choice changes; the list is not
  // read again.
  const auto radioGroup = [this](const char* name, int items) {
    auto* box = new comunits::RadioGroupBox(pnlClient, name, {}, QStringList(items, QString()));
    box->OnSelected(this, [this](int) { ApplyFilter(); });
    return box;
  };
  rgClientsType = radioGroup("rgClientsType", 3);
  rgChecks = radioGroup("rgChecks", 3);
  rgState = radioGroup("rgState", 4);
  rgRequestType = radioGroup("rgRequestType", 4);
  for (QGroupBox* box : {rgClientsType, rgChecks, rgState, rgRequestType}) filters->addWidget(box);
  gbLegend = new QGroupBox(pnlClient);
  gbLegend->setObjectName("gbLegend");
  gbLegend->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  legend_ = new comunits::ColourLegend(gbLegend, admincommon::RequestKindColours(), QSize());
  legend_->setObjectName("lgKinds");
  (new QVBoxLayout(gbLegend))->addWidget(legend_);
  filters->addWidget(gbLegend);
  filters->addStretch();
  layout->addLayout(filters);

  tbRequests = new QToolBar(pnlClient);
  tbRequests->setObjectName("tbRequests");
  tbRequests->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  dbnRequests = new comunits::DBNavigator(tbRequests);
  dbnRequests->setObjectName("dbnRequests");
  // Only the moving and refresh buttons show, so the navigator offers no insert, edit or delete.
  dbnRequests->SetVisibleButtons((1u << comunits::DBNavigator::nbFirst) | (1u << comunits::DBNavigator::nbPrior) |
                                 (1u << comunits::DBNavigator::nbNext) | (1u << comunits::DBNavigator::nbLast) |
                                 (1u << comunits::DBNavigator::nbRefresh));
  dbnRequests->SetDataSet(OraQuery1);  // its glyphs and hints come from SettNavigator
  tbRequests->addWidget(dbnRequests);
  tbRequests->addSeparator();
  const auto action = [this](const char* name, const QIcon& glyph, std::function<void()> body) {
    QAction* made = comunits::MakeFormAction(this, name, glyph, {}, std::move(body));
    tbRequests->addAction(made);
    return made;
  };
  acCheckAll = comunits::MakeFormAction(this, "acCheckAll", {}, {}, [this] { CheckAll(grdRequests); });
  acUncheckAll = comunits::MakeFormAction(this, "acUncheckAll", {}, {}, [this] { UncheckAll(grdRequests); });
  acInvert = comunits::MakeFormAction(this, "acInvert", {}, {}, [this] { InvertCheck(grdRequests); });
  comunits::AddMarkingActions(*tbRequests, acCheckAll, acUncheckAll, acInvert);
  tbRequests->addSeparator();
  acConfirm = action("acConfirm", comunits::GlyphIcon(51), [this] { AcceptClick(); });
  acDeny = action("acDeny", comunits::GlyphIcon(52), [this] { RefuseClick(); });
  tbRequests->addSeparator();
  acSettings = action("acSettings", {}, [this] { SettingsClick(); });

  layout->addWidget(tbRequests);
  grdRequests = new comunits::DBGrid(pnlClient);
  grdRequests->SetTextsKeptWhole(true);
  grdRequests->setObjectName("grdRequests");
  grdRequests->setWordWrap(true);
  grdRequests->SetDataSet(OraQuery1);
  layout->addWidget(grdRequests, 1);
  // All four groups start at their "all" item, which is what DRRequestFilter's defaults hold.
  SetFilterChoices({});

  // Rows are coloured by kind from TYPE_CHANGE; a missing field or a non-numeric value leaves the
  // row uncoloured.
  data::DataSetModel::Of(OraQuery1)->SetRowColour(this, [](const data::DataSet& ds, int row) {
    const int field = ds.FieldIndex("TYPE_CHANGE");
    if (field < 0) return QColor();
    bool ok = false;
    const int kind = QString::fromStdString(ds.RawText(row, field)).toInt(&ok);
    return ok ? admincommon::RequestKindColour(kind) : QColor();
  });

  comunits::ConnectGuarded(btnSetFilter, &QPushButton::clicked, this, [this] { SetFilterClick(); });
  // The actions follow every change of the list's content, so they turn off while it is closed or
  // empty.
  const auto update = [this] { UpdateActions(); };
  connect(OraQuery1, &data::DataSet::afterOpen, this, update);
  connect(OraQuery1, &data::DataSet::afterClose, this, update);
  connect(OraQuery1, &data::DataSet::rowsReset, this, update);
  connect(OraQuery1, &data::DataSet::rowsInserted, this, update);
  connect(OraQuery1, &data::DataSet::rowsRemoved, this, update);
  // As wide as the list's columns need, the request's date the last of them; a smaller screen takes
  // the window within its available area.
  resize(1366, 640);
}

void TfmDRRequest::FormCreate() {
  comunits::TMainBaseForm::FormCreate();
  ReadAutoConfirm();
}

void TfmDRRequest::SetTexts() {
  comunits::TMainBaseForm::SetTexts();
  setWindowTitle(Q(vrstrRequestsManagement1));
  grdRequests->setToolTip(Q(vrstrRequestsManagement1));
  btnSetFilter->setText(Q(rstrEvJrnSetFilter));
  sdtPeriod->SetSource(139, Q(rstrDay));
  sdtPeriod->SetSource(140, Q(rstrMonth));
  sdtPeriod->SetSource(141, Q(rstrYear));
  sdtPeriod->SetSource(145, Q(rstrQuarter));
  acCheckAll->setText(Q(rstracSelAllC));
  acUncheckAll->setText(Q(rstracDeSelAllC));
  acInvert->setText(Q(rstracInvSelC));
  acConfirm->setText(Q(rstrDRRequestConfirm));
  acDeny->setText(Q(rstrDRRequestDeny));
  acSettings->setText(Q(rstrDRSettings));
  rgClientsType->SetTexts(Q(rstrrgClientsType),
                          QTexts({&rstrrgClientsType0, &rstrrgClientsType1, &rstrrgClientsType2}));
  rgChecks->SetTexts(Q(rstrrgChecks), QTexts({&rstrrgChecks0, &rstrrgChecks1, &rstrrgChecks2}));
  rgState->SetTexts(Q(rstrDRreqStatus),
                    QTexts({&rstrDRreqStatus0, &rstrDRreqStatus1, &rstrDRreqStatus2, &rstrDRreqStatus3}));
  // These items follow the DRRequestFilter::requests indices 0 to 3, while the legend below has
  // one caption per RequestKind value 0 to 3.
  rgRequestType->SetTexts(Q(rstrrgRequestType),
                          QTexts({&rstrrgRequestType4, &rstrrgRequestType2, &rstrrgRequestType3, &rstrrgRequestType5}));
  gbLegend->setTitle({});
  legend_->SetCaptions(QTexts({&rstrrgRequestType0, &rstrrgRequestType1, &rstrrgRequestType2, &rstrrgRequestType3}));
  // Rebinding keeps the query's parameter texts in the current language.
  BindDRRequestTexts(*OraQuery1);
}

void TfmDRRequest::FormShow() {
  comunits::TMainBaseForm::FormShow();
  comunits::Guard(this, [&] {
    // The list is read for sdtPeriod's period first, and only then are the column titles and
    // widths applied.
    SetFilterClick();
    SetColumnTitles();
  });
}

void TfmDRRequest::SetColumnTitles() {
  const QString number = Q(vrstrNumber);
  // Hidden columns still carry the kind, ids and state that the row colouring and CheckedRows
  // read. Both validity dates show a midnight time as a bare date.
  comunits::ApplyColumnTable(
      *OraQuery1,
      {{.field = "RCHECK", .text = Q(rstrdmMainoqIsTQNRCHECK), .width = 6},
       {.field = "TYPE_CHANGE", .hidden = true},
       {.field = "TYPE_CHANGE_STR", .text = Q(rstrRequest), .width = 9},
       {.field = "REQUEST_ID", .text = number, .width = 6},
       {.field = "CLIENT_ID", .hidden = true},
       {.field = "CLIENT_TYPE", .hidden = true},
       {.field = "CLIENT_NAME", .text = QString("[%1] %2").arg(number, Q(rstrClient)), .width = 22, .stretch = true},
       {.field = "CARD_NUMBER", .text = QString("[%1] %2").arg(number, Q(rstrcard)), .width = 17},
       {.field = "SERVICE_ID", .hidden = true},
       {.field = "SERVICE_NAME", .text = QString("[%1] %2").arg(number, Q(rstrService)), .width = 16},
       {.field = "AMOUNT", .text = Q(rstrDRAmount), .width = 14},
       {.field = "DATE_BEGIN",
        .text = comunits::TitleLines(Q(rstrDRValidityPeriod), 10) + "\n" + Q(rstrFrom),
        .width = 10,
        .midnightAsDate = true},
       {.field = "DATE_END",
        .text = comunits::TitleLines(Q(rstrDRValidityPeriod), 10) + "\n" + Q(rstrTill),
        .width = 10,
        .midnightAsDate = true},
       {.field = "REQUEST_STATE_ID", .hidden = true},
       {.field = "REQUEST_STATE_NAME", .text = Q(rstrDRreqStatus).trimmed(), .width = 11},
       {.field = "CANCEL_CAUSE_ID", .hidden = true},
       {.field = "CANCEL_CAUSE_NAME", .text = Q(rstrCancelCause), .width = 24},
       {.field = "DATE_OF", .text = Q(rstrDRDateOf), .width = 18},
       {.field = "SEND_STATE", .hidden = true}});
}

void TfmDRRequest::SetPeriod(const QDate& begin, const QDate& end) {
  // The shown period runs from the begin day's midnight to 23:59:59 of the end day. SetFilterClick
  // passes on only the dates, so 1 to 31 March binds exactly those two days.
  sdtPeriod->SetPeriod(QDateTime(begin, QTime(0, 0)), QDateTime(end, QTime(23, 59, 59)));
}

void TfmDRRequest::SetFilterClick() {
  // The parameters are rebound while the query is closed and take effect on Open.
  OraQuery1->Close();
  BindDRRequestPeriod(*OraQuery1, sdtPeriod->Begin().date(), sdtPeriod->End().date());
  OraQuery1->Open();
  UpdateActions();
}

DRRequestFilter TfmDRRequest::FilterChoices() const {
  // The brace order follows DRRequestFilter's fields (requests, clients, checks, states), not the
  // order of the groups on screen.
  return {rgRequestType->Selected(), rgClientsType->Selected(), rgChecks->Selected(), rgState->Selected()};
}

void TfmDRRequest::SetFilterChoices(const DRRequestFilter& filter) {
  rgRequestType->SetSelected(filter.requests);
  rgClientsType->SetSelected(filter.clients);
  rgChecks->SetSelected(filter.checks);
  rgState->SetSelected(filter.states);
}

void TfmDRRequest::ApplyFilter() {
  // Filters the rows already loaded; an empty text lets every row pass.
  OraQuery1->ApplyFilter(DRRequestFilterText(FilterChoices()));
  UpdateActions();
}

void TfmDRRequest::ReadAutoConfirm() {
  db::Session* session = GetSession();
  // Without a session the flags keep their last values.
  if (!session) return;
  drAutoConfirm_ = DRFlagOn(GetDRParam(*session, "DR_AUTO_CONFIRM"));
  oilAutoConfirm_ = DRFlagOn(GetDRParam(*session, "OIL_AUTO_CONFIRM"));
  UpdateActions();
}

void TfmDRRequest::UpdateActions() {
  const bool rows = OraQuery1->IsActive() && !OraQuery1->IsEmpty();
  for (QAction* a : {acCheckAll, acUncheckAll, acInvert}) a->setEnabled(rows);
  // Deciding stays possible while at least one kind is decided by hand; for example, DR auto on
  // and OIL auto off still enables both actions.
  const bool decide = rows && !(drAutoConfirm_ && oilAutoConfirm_);
  acConfirm->setEnabled(decide);
  acDeny->setEnabled(decide);
}

std::vector<RequestRow> TfmDRRequest::CheckedRows() const {
  std::vector<RequestRow> rows;
  // A closed list yields no rows, which Decide reports as nothing selected.
  if (!OraQuery1->IsActive()) return rows;
  const data::DataSet& ds = *OraQuery1;
  const int check = ds.FieldIndex("RCHECK");
  const int kind = ds.FieldIndex("TYPE_CHANGE");
  const int id = ds.FieldIndex("REQUEST_ID");
  const int state = ds.FieldIndex("REQUEST_STATE_ID");
  const int begin = ds.FieldIndex("DATE_BEGIN");
  for (int row = 0; row < ds.RecordCount(); ++row) {
    // Only "+" in RCHECK counts as checked. Rows are taken by index up to RecordCount, in list
    // order.
    if (ds.RawText(row, check) != "+") continue;
    RequestRow r;
    r.kind = static_cast<RequestKind>(std::stoi(ds.RawText(row, kind)));
    r.requestId = std::stoi(ds.RawText(row, id));
    const std::string stateText = ds.RawText(row, state);
    // An empty state becomes -1, which Run counts as not received.
    r.stateId = stateText.empty() ? -1 : std::stoi(stateText);
    // A null start leaves dateBegin empty, so a limit change is counted as noBegin instead of
    // being accepted.
    if (!ds.IsNull(row, begin)) r.dateBegin = db::Timestamp::Parse(ds.RawText(row, begin));
    rows.push_back(r);
  }
  return rows;
}

void TfmDRRequest::AcceptClick() { Decide(true); }
void TfmDRRequest::RefuseClick() { Decide(false); }

void TfmDRRequest::Decide(bool accept) {
  db::Session* sessionOf = GetSession();
  // Without a session the click does nothing and shows no message.
  if (!sessionOf) return;
  const std::vector<RequestRow> rows = CheckedRows();
  if (rows.empty()) {
    comunits::ShowErrorBox(this, rstrNotSelectedRecords);
    return;
  }
  const std::string& question = accept ? rstrConfirmSelectedRequests : rstrDenySelectedRequests;
  if (comunits::MessageDlgCaption(question, comunits::DialogTexts().confirmation, comunits::mtInformation,
                                  comunits::kMbOKCancel, this) != comunits::mrOk)
    return;

  db::Session& session = *sessionOf;
  DecisionReport report;
  try {
    if (accept) {
      // Terms are proposed from the stored parameters and today's date before the dialog opens,
      // and the dialog may change them.
      const DRParams params = ReadDRParams(session);
      const QDate today = QDate::currentDate();
      ProposedTerms terms = ProposeTerms(params, {today.year(), today.month(), today.day()});
      const bool payments = std::any_of(rows.begin(), rows.end(), [](const RequestRow& r) {
        return r.kind == RequestKind::Recharge || r.kind == RequestKind::Debit;
      });
      // The terms dialog appears only when DR_SHOW_SETTINGS is on and at least one recharge or
      // debit is checked. Any result other than OK ends the click with no request changed.
      if (DRFlagOn(params.DR_SHOW_SETTINGS) && payments &&
          SelectDRSettings(session, GetShema().toStdString(), terms.begin, terms.price, terms.end) != comunits::mrOk) {
        return;
      }
      // Limit changes use only OIL_PERIOD_DAYS, truncated toward zero, so 30.9 becomes 30 days.
      report = AcceptRequests(
          session, rows, {terms.begin, terms.end, terms.price, static_cast<int>(std::trunc(params.OIL_PERIOD_DAYS))});
    } else {
      report = RefuseRequests(session, rows);
    }
  } catch (...) {
    // What the others did meanwhile, and that nothing of this run was kept.
    comunits::Guard(this, [&] { OraQuery1->Refresh(); });
    throw;
  }
  // The list is read again after success too, so new states and others' decisions appear;
  // UpdateActions then follows the new content.
  OraQuery1->Refresh();
  UpdateActions();
  // A message appears only when some row was skipped; a run in which every row changed ends
  // silently.
  if (report.notReceived + report.notHandled + report.noBegin > 0)
    (void)comunits::MessageDlgCaption(DecisionSummary(report, accept), comunits::DialogTexts().message,
                                      comunits::mtInformation, comunits::kMbOK, this);
}

void TfmDRRequest::SettingsClick() {
  db::Session* session = GetSession();
  if (!session) return;
  (void)ShowDRSettings(*session, GetShema().toStdString());
  // The flags are read again whatever the dialog's result, so the enabled actions follow any saved
  // change.
  ReadAutoConfirm();
}

}  // namespace jvr::ydadmin
