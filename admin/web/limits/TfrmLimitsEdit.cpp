/*
 * Shows the greatest limits of an emitent or of one client in a grid and lets the user edit them
 * one service at a time. The mode picks the SQL, makes the "load defaults" action and the colour
 * legend visible in client mode only, and in that mode enables grey colouring of rows. OpenRows
 * binds the decimal places and opens qryLimits. The edit and load actions write through
 * MaxLimitCalls and then re-read the rows. UpdateActions keeps the actions' enabled state in step
 * with the dataset, and closing the window closes the query.
 */
#include "admin/web/limits/TfrmLimitsEdit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/DataSetModel.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/glyphs/Glyphs.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBGridIntObj.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/ColourLegend.h"
#include "ComUnits/widgets/FormAction.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/limits/LimitsWindows.h"
#include "admin/web/limits/MaxLimitCalls.h"
#include "admin/web/limits/MaxLimitRules.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// The colour of a client's row that shows the emitent's values.
const QColor kEmitentValues(221, 221, 221);

// The limits at their service's decimal places (those of the edit dialog): P_COST_DECIMALS for the
// service 1, P_AMOUNT_DECIMALS for the others.
// The jvr_rows__<view>__<column> routines of both lists: made by db/web/195_regional_rows.sql from its key list.
constexpr const char* kEmitentRows =
    "SELECT service_id_web, service_id, service_name, is_currency, round(max_day_limit, d.places) AS max_day_limit,\n"
    "       round(max_week_limit, d.places) AS max_week_limit, round(max_month_limit, d.places) AS max_month_limit\n"
    "  FROM &shema.jvr_rows__v_jvr_max_limits_emitent__emitent_id_web(CAST(:P_WEB_ID AS integer)) l\n  CROSS JOIN "
    "LATERAL (SELECT CASE WHEN l.service_id = 1 THEN "
    "CAST(:P_COST_DECIMALS AS integer) ELSE CAST(:P_AMOUNT_DECIMALS AS integer) END AS places) d\n"
    " ORDER BY service_id, service_id_web";
// Same shape as kEmitentRows, plus the is_*_def_val flags read by ShowsEmitentValues. The places
// column is chosen per row by service_id: service 1 uses P_COST_DECIMALS and every other service
// uses P_AMOUNT_DECIMALS.
constexpr const char* kClientRows =
    "SELECT service_id_web, service_id, service_name, is_currency, round(max_day_limit, d.places) AS max_day_limit,\n"
    "       round(max_week_limit, d.places) AS max_week_limit, round(max_month_limit, d.places) AS max_month_limit,\n"
    "       is_day_def_val, is_week_def_val, is_month_def_val\n  FROM "
    "&shema.jvr_rows__v_jvr_max_limits_client__client_web_id(CAST(:P_WEB_ID AS integer)) l\n"
    "  CROSS JOIN LATERAL (SELECT CASE WHEN l.service_id = 1 THEN CAST(:P_COST_DECIMALS AS integer) "
    "ELSE CAST(:P_AMOUNT_DECIMALS AS integer) END AS places) d\n"
    " ORDER BY service_id, service_id_web";

}  // namespace

// qryLimits is keyed by SERVICE_ID_WEB. Its P_WEB_ID is the emitent's or the client's id depending
// on `mode`. The &shema macro becomes "JVR", and SERVICE_NAME gets a decoded companion field. The
// decimal parameters are not bound here; OpenRows binds them before opening.
TfrmLimitsEdit::TfrmLimitsEdit(QWidget* owner, TdmMain& dm, LimitsMode mode, std::int64_t webId)
    : comunits::TJvrBaseForm(owner), dm_(dm), mode_(mode), webId_(webId) {
  setObjectName("frmLimitsEdit");
  qryLimits = new data::DataSet(this);
  qryLimits->setObjectName("qryLimits");
  qryLimits->SetSql(mode == LimitsMode::Emitent ? kEmitentRows : kClientRows);
  qryLimits->SetMacro("shema", "JVR");
  qryLimits->SetKeyFields("SERVICE_ID_WEB");
  qryLimits->SetParam("P_WEB_ID", webId);
  qryLimits->AddDecodedField("SERVICE_NAME");
  comunits::fSetSession(this, &dm.Session());
  comunits::fSetShema(this, Q(dm.ActiveScheme));

  auto* root = new QVBoxLayout(this);
  tbLimits = new QToolBar(this);
  tbLimits->setObjectName("tbLimits");
  tbLimits->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The navigator shows only the browse buttons, so rows change only through the two actions.
  auto* dbnLimits = new comunits::DBNavigator(tbLimits);
  dbnLimits->setObjectName("dbnLimits");
  dbnLimits->SetVisibleButtons(comunits::DBNavigator::kBrowseButtons);
  dbnLimits->SetDataSet(qryLimits);
  tbLimits->addWidget(dbnLimits);
  tbLimits->addSeparator();
  actEditMaxLimit = comunits::MakeFormAction(this, "actEditMaxLimit", comunits::GlyphIcon(107), {},
                                             [this] { EditMaxLimitExecute(); });
  actLoadDefaults = comunits::MakeFormAction(this, "actLoadDefaults", comunits::GlyphIcon(105), {},
                                             [this] { LoadDefaultsExecute(); });
  tbLimits->addAction(actEditMaxLimit);
  tbLimits->addAction(actLoadDefaults);
  // Loading the emitent's values only makes sense for a client, so the action is hidden in emitent
  // mode.
  actLoadDefaults->setVisible(mode == LimitsMode::Client);
  root->addWidget(tbLimits);

  grdLimits = new comunits::DBGrid(this);
  grdLimits->setObjectName("grdLimits");
  grdLimits->SetDataSet(qryLimits);
  root->addWidget(grdLimits, 1);
  // A double click goes through the action, so it runs the same EditMaxLimitExecute as the toolbar
  // button.
  comunits::ConnectGuarded(grdLimits, &QAbstractItemView::doubleClicked, this, [this] { actEditMaxLimit->trigger(); });

  pnlLegend = new comunits::ColourLegend(this, {kEmitentValues}, QSize(16, 16));
  pnlLegend->setObjectName("pnlLegend");
  lbLegend = pnlLegend->Caption(0);
  // The legend explains the grey colour, which is only drawn in client mode.
  pnlLegend->setVisible(mode == LimitsMode::Client);
  root->addWidget(pnlLegend);

  auto* bottom = new QHBoxLayout;
  lbNullValueMeans = new QLabel(this);
  lbNullValueMeans->setObjectName("lbNullValueMeans");
  lbNullValueMeans->setWordWrap(true);
  btnClose = new QPushButton(this);
  btnClose->setObjectName("btnClose");
  comunits::DialogButton(*btnClose, comunits::ButtonRow::kCloseGlyph);
  bottom->addWidget(lbNullValueMeans, 1);
  bottom->addWidget(btnClose);
  root->addLayout(bottom);
  // Close rejects the dialog, and done() then closes the query.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

  if (mode == LimitsMode::Client) {
    // An invalid QColor leaves a row with the grid's own colours. Only rows for which
    // ShowsEmitentValues is true get kEmitentValues, the same colour the legend shows.
    data::DataSetModel::Of(qryLimits)->SetRowColour(
        this, [this](const data::DataSet&, int row) { return ShowsEmitentValues(row) ? kEmitentValues : QColor(); });
  }
  // Opening, closing and re-reading rows can each change whether there is a current row, so all
  // three refresh the actions.
  const auto update = [this] { UpdateActions(); };
  connect(qryLimits, &data::DataSet::afterOpen, this, update);
  connect(qryLimits, &data::DataSet::afterClose, this, update);
  connect(qryLimits, &data::DataSet::rowsReset, this, update);
  SetTexts();
  UpdateActions();
  resize(760, 400);
}

void TfrmLimitsEdit::SetTexts() {
  setWindowTitle(Q(mode_ == LimitsMode::Emitent ? vrstrEmitentMaxLimits : vrstrClientMaxLimits));
  actEditMaxLimit->setText(Q(vrstrEditMaxLimits));
  actEditMaxLimit->setToolTip(Q(vrstrEditMaxLimits));
  actLoadDefaults->setText(Q(vrstrLoadEmitentSettings));
  actLoadDefaults->setToolTip(Q(vrstrLoadEmitentSettings));
  // The legend's caption sits next to its colour swatch, hence the leading dash.
  lbLegend->setText("- " + Q(vrtsrEmitentsValues));
  lbNullValueMeans->setText(Q(vrstrNullValueMeans));
  btnClose->setText(Q(rstrClose));
  SetColumnTitles();
}

// Key, id, currency and flag columns are hidden. The decoded name, SERVICE_NAME_ANSI, is the only
// name column shown and takes the stretch.
void TfrmLimitsEdit::SetColumnTitles() {
  comunits::ApplyColumnTable(
      *qryLimits, {{.field = "SERVICE_ID_WEB", .hidden = true},
                   {.field = "SERVICE_ID", .hidden = true},
                   {.field = "SERVICE_NAME", .hidden = true},
                   {.field = "SERVICE_NAME_ANSI", .text = Q(vrstrBillingServiceName), .width = 30, .stretch = true},
                   {.field = "IS_CURRENCY", .hidden = true},
                   {.field = "MAX_DAY_LIMIT", .text = Q(vrstrDayLimit), .width = 16},
                   {.field = "MAX_WEEK_LIMIT", .text = Q(vrstrWeekLimit), .width = 16},
                   {.field = "MAX_MONTH_LIMIT", .text = Q(vrstrMonthLimit), .width = 16},
                   {.field = "IS_DAY_DEF_VAL", .hidden = true},
                   {.field = "IS_WEEK_DEF_VAL", .hidden = true},
                   {.field = "IS_MONTH_DEF_VAL", .hidden = true}});
}

// The decimal parameters are bound on every open, so a changed configuration count is picked up.
// LimitDecimalsParam(2) stands for every service other than 1. Column titles are applied after
// Open, once the fields exist.
void TfrmLimitsEdit::OpenRows() {
  qryLimits->SetParam("P_COST_DECIMALS", std::int64_t{LimitDecimals(dm_.GetConfigParam(LimitDecimalsParam(1)))});
  qryLimits->SetParam("P_AMOUNT_DECIMALS", std::int64_t{LimitDecimals(dm_.GetConfigParam(LimitDecimalsParam(2)))});
  qryLimits->Open();
  SetColumnTitles();
  // The decoded name is calculated, so the last field: shown first.
  QHeaderView& header = *grdLimits->horizontalHeader();
  const int name = header.visualIndex(qryLimits->FieldIndex("SERVICE_NAME_ANSI"));
  // Moves the name column to the left edge only if it is not already there and exists (a visual
  // index of 0 or -1 is left alone).
  if (name > 0) header.moveSection(name, 0);
  UpdateActions();
}

std::unique_ptr<comunits::TGridInterfaced> TfrmLimitsEdit::AssignGridInterface(comunits::DBGrid* grid) {
  // The grid's own cell painting, which draws the grey rows and the highlighted one.
  if (grid == grdLimits) return std::make_unique<comunits::TwwDBGridIntObj>(grid);
  return comunits::TJvrBaseForm::AssignGridInterface(grid);
}

// A row is grey when any one of its three flags is "1", for example flags 0, 1, 0. Emitent mode,
// an out-of-range row, and a missing flag field never count.
bool TfrmLimitsEdit::ShowsEmitentValues(int row) const {
  if (mode_ != LimitsMode::Client || row < 0 || row >= qryLimits->RecordCount()) return false;
  for (const char* flag : {"IS_DAY_DEF_VAL", "IS_WEEK_DEF_VAL", "IS_MONTH_DEF_VAL"}) {
    const int field = qryLimits->FieldIndex(flag);
    if (field >= 0 && qryLimits->RawText(row, field) == "1") return true;
  }
  return false;
}

// Editing needs a current row. Loading defaults needs only an open query, so it stays enabled for
// a client with no rows.
void TfrmLimitsEdit::UpdateActions() {
  const bool rows = qryLimits->IsActive() && !qryLimits->IsEmpty();
  actEditMaxLimit->setEnabled(rows);
  actLoadDefaults->setEnabled(qryLimits->IsActive());
}

// The places follow the current row's service. With SERVICE_ID 1 and COST_DECIMAL_COUNT "3", the
// dialog and the stored text both use 3 places. The same `decimals` goes to the dialog and to the
// update call, so what is typed is what is stored.
void TfrmLimitsEdit::EditMaxLimitExecute() {
  if (!qryLimits->IsActive() || qryLimits->IsEmpty()) return;
  const int serviceId = qryLimits->FieldValue("SERVICE_ID").toInt();
  const int decimals = LimitDecimals(dm_.GetConfigParam(LimitDecimalsParam(serviceId)));
  const std::int64_t service = qryLimits->FieldValue("SERVICE_ID_WEB").toLongLong();
  LimitTriple limits{qryLimits->FieldValue("MAX_DAY_LIMIT").toDouble(),
                     qryLimits->FieldValue("MAX_WEEK_LIMIT").toDouble(),
                     qryLimits->FieldValue("MAX_MONTH_LIMIT").toDouble()};
  const bool ok = EditMaxLimit(this, decimals, qryLimits->FieldValue("SERVICE_NAME_ANSI").toString().toStdString(),
                               qryLimits->FieldValue("IS_CURRENCY").toInt() == 1, limits);
  if (ok) {
    try {
      if (mode_ == LimitsMode::Emitent) {
        UpdateEmitentMaxLimit(dm_.Session(), service, limits, decimals);
      } else {
        UpdateClientMaxLimit(dm_.Session(), webId_, service, limits, decimals);
      }
    } catch (const std::exception& e) {
      comunits::ShowErrorBox(this, LimitsEditErrorText(e.what()));
    }
  }
  // In every case: what is stored now, on the same service.
  qryLimits->Refresh();
  UpdateActions();
}

void TfrmLimitsEdit::LoadDefaultsExecute() {
  // Client mode only, because the call needs the client's web id.
  if (mode_ != LimitsMode::Client) return;
  comunits::StoreAndReturn(
      *qryLimits, this, {.recNo = 0}, [&] { LoadMaxLimitsDefaults(dm_.Session(), webId_); },
      [this] { UpdateActions(); });
}

// Closes the rows before the base class finishes, on every way the dialog ends.
void TfrmLimitsEdit::done(int result) {
  qryLimits->Close();
  comunits::TJvrBaseForm::done(result);
}

}  // namespace jvr::webadmin
