/*
 * Sets up the requests viewer. The constructor prepares the read-only union query and lays out the
 * navigator toolbar, a row with three radio groups and a colour legend, and the grid. FormShow
 * binds the language and emitent, opens the query, titles the columns and applies the filter. Each
 * radio-group change runs ApplyFilter, which filters the open rows through FilterChoices. SetTexts
 * rebinds the vocabulary parameters and, once fields exist, retitles the columns.
 */
#include "admin/web/requests/TfmDRRequest.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/DataSetModel.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/DataCommandTexts.h"
#include "ComUnits/grid/ColumnOrder.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/widgets/ColourLegend.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/common/requests/RequestList.h"
#include "admin/web/WebAdminTexts.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;
using comunits::QTexts;

// The grid's columns, in their order.
const QStringList kColumns{
    "CHANGE_TYPE_STR",       "DR_REQUEST_ID", "DATE_OF",    "CLIENT_NAME_ANSI", "CARD_NUMBER",
    "SERVICE_NAME_ANSI",     "AMOUNT",        "DATE_BEGIN", "DATE_END",         "REQUEST_STATE_NAME_ANSI",
    "CANCEL_CAUSE_NAME_ANSI"};

}  // namespace

TfmDRRequest::TfmDRRequest(QWidget* owner, const QString& schema, db::Session* session, int languageId,
                           int emitentWebId)
    : comunits::TMainBaseForm(owner, schema, session), languageId_(languageId), emitentWebId_(emitentWebId) {
  setObjectName("fmDRRequest");
  OraQuery1->SetSql(DRRequestSql());
  // The macros turn the trailing "&ORDER &FIELD" into "ORDER BY 1", which sorts by dr_request_id.
  OraQuery1->SetMacro("ORDER", "ORDER BY");
  OraQuery1->SetMacro("FIELD", "1");
  // Rows come from four views, so the request id is paired with CHANGE_TYPE to form the key.
  OraQuery1->SetKeyFields("CHANGE_TYPE;DR_REQUEST_ID");
  OraQuery1->SetReadOnly(true);
  for (const char* field : {"CLIENT_NAME", "SERVICE_NAME", "REQUEST_STATE_NAME", "CANCEL_CAUSE_NAME"})
    OraQuery1->AddDecodedField(field);
  // The texts are bound before any open, and FormShow is what opens the query.
  BindDRRequestTexts(*OraQuery1);

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);

  tbDRRequest = new QToolBar(pnlClient);
  tbDRRequest->setObjectName("tbDRRequest");
  DBNavigator1 = new comunits::DBNavigator(tbDRRequest);
  DBNavigator1->setObjectName("DBNavigator1");
  // Each button is one bit at its index: first, prior, next, last and refresh are shown, and no
  // editing buttons are.
  DBNavigator1->SetVisibleButtons((1u << comunits::DBNavigator::nbFirst) | (1u << comunits::DBNavigator::nbPrior) |
                                  (1u << comunits::DBNavigator::nbNext) | (1u << comunits::DBNavigator::nbLast) |
                                  (1u << comunits::DBNavigator::nbRefresh));
  DBNavigator1->SetDataSet(OraQuery1);  // its glyphs and hints come from SettNavigator
  tbDRRequest->addWidget(DBNavigator1);
  layout->addWidget(tbDRRequest);

  // The filters and the legend stand in a row above the list, which keeps the window's whole width:
  // a request's state and refusal reason stay in view.
  pnlFilters = new QWidget(pnlClient);
  pnlFilters->setObjectName("pnlFilters");
  auto* filters = new QHBoxLayout(pnlFilters);
  filters->setContentsMargins(0, 0, 0, 0);
  // The captions start empty and are filled by SetTexts. Every selection change re-filters the
  // list.
  const auto radioGroup = [this](const char* name, int items, int selected) {
    auto* box = new comunits::RadioGroupBox(pnlFilters, name, {}, QStringList(items, QString()), selected);
    box->OnSelected(this, [this](int) { ApplyFilter(); });
    return box;
  };
  // The preselected items are the "all" entries, the same as the DRRequestFilter defaults: clients
  // 2, states 4, kinds 3.
  rgClientsType = radioGroup("rgClientsType", 3, 2);
  rgState = radioGroup("rgState", 5, 4);
  rgRequestType = radioGroup("rgRequestType", 4, 3);
  for (QGroupBox* box : {rgClientsType, rgState, rgRequestType}) filters->addWidget(box);

  gbLegend = new QGroupBox(pnlFilters);
  gbLegend->setObjectName("gbLegend");
  gbLegend->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  lgKinds = new comunits::ColourLegend(gbLegend, admincommon::RequestKindColours(), QSize(28, 16));
  lgKinds->setObjectName("lgKinds");
  (new QVBoxLayout(gbLegend))->addWidget(lgKinds);
  filters->addWidget(gbLegend);
  filters->addStretch();
  // Index 0 places the filter row above the toolbar as well as above the grid.
  layout->insertWidget(0, pnlFilters);

  dbgrdDRRequest = new comunits::DBGrid(pnlClient);
  dbgrdDRRequest->SetTextsKeptWhole(true);
  dbgrdDRRequest->setObjectName("dbgrdDRRequest");
  dbgrdDRRequest->setWordWrap(true);
  dbgrdDRRequest->SetDataSet(OraQuery1);
  // A stretch of 1 gives the grid all the height that is left.
  layout->addWidget(dbgrdDRRequest, 1);

  data::DataSetModel::Of(OraQuery1)->SetRowColour(this, [](const data::DataSet& ds, int row) {
    // The colour is read from the raw CHANGE_TYPE text. A missing field or a text that is not a
    // number gives an invalid QColor, so the row gets no kind colour; "2" gets
    // RequestKindColour(2).
    const int field = ds.FieldIndex("CHANGE_TYPE");
    if (field < 0) return QColor();
    bool ok = false;
    const int kind = QString::fromStdString(ds.RawText(row, field)).toInt(&ok);
    return ok ? admincommon::RequestKindColour(kind) : QColor();
  });
  resize(1500, 620);
}

void TfmDRRequest::DynamicAssignGridIntClass(comunits::DBGrid* grid, comunits::GridIntClass& cls) {
  comunits::TMainBaseForm::DynamicAssignGridIntClass(grid, cls);
  // The base class chooses first, and the choice is overridden only for this grid.
  if (grid == dbgrdDRRequest) cls = comunits::GridIntClass::TwwDBGridIntObj;
}

void TfmDRRequest::SetTexts() {
  comunits::TMainBaseForm::SetTexts();
  setWindowTitle(Q(vrstrRequestsViewer));
  dbgrdDRRequest->setToolTip(Q(vrstrRequestsViewer));
  comunits::ApplyDataCommandTexts(*this, {rstrFind, rstrSort, rstrFilter, rstrReport});
  OkBtn->setText(Q(rstrExitShort));
  rgClientsType->SetTexts(Q(vrstrrgClientsType),
                          QTexts({&vrstrrgClientsType0, &vrstrrgClientsType1, &vrstrrgClientsType2}));
  rgState->SetTexts(Q(vrstrDRreqStatus), QTexts({&vrstrDRreqStatus0, &vrstrDRreqStatus1, &vrstrDRreqStatus2,
                                                 &vrstrDRreqStatus3, &vrstrDRreqStatus4}));
  // The captions follow the filter indexes 0 to 3, while the legend below follows the kinds 0 to
  // 3, which is why the two lists differ.
  rgRequestType->SetTexts(Q(vrstrrgRequestType), QTexts({&vrstrrgRequestType4, &vrstrrgRequestType2,
                                                         &vrstrrgRequestType5, &vrstrrgRequestType3}));
  gbLegend->setTitle({});
  lgKinds->SetCaptions(
      QTexts({&vrstrrgRequestType0, &vrstrrgRequestType1, &vrstrrgRequestType2, &vrstrrgRequestType5}));
  // Rebinding here makes the state and limit names follow a language change at the next open or
  // refresh.
  BindDRRequestTexts(*OraQuery1);
  // Before FormShow opens the query it has no fields to title, so the titles wait until then.
  if (OraQuery1->FieldCount() > 0) SetColumnTitles();
}

void TfmDRRequest::FormShow() {
  comunits::TMainBaseForm::FormShow();
  comunits::Guard(this, [&] {
    // The query is closed first, so that the reopen uses the new parameter values.
    OraQuery1->Close();
    OraQuery1->SetParam("PLANGID", std::int64_t{languageId_});
    OraQuery1->SetParam("PEMITENTID", std::int64_t{emitentWebId_});
    OraQuery1->Open();
    // Titles need the opened fields. ApplyFilter then re-applies whatever the radio groups hold.
    SetColumnTitles();
    ApplyFilter();
  });
}

void TfmDRRequest::SetColumnTitles() {
  const auto period = [](const std::string& bound) {
    // The column title is the period title wrapped by TitleLines at 10, with the bound's word on a
    // new line below it.
    return comunits::TitleLines(Q(vrstrDRPeriodOfValidity), 10) + "\n" + Q(bound);
  };
  // The raw fields stay in the data set but are hidden, because the filter reads CHANGE_TYPE,
  // WBC_PETROL_TYPE_ID, SEND_YD and REQUEST_STATE_ID, and the row colour reads CHANGE_TYPE.
  comunits::ApplyColumnTable(*OraQuery1,
                             {{.field = "CHANGE_TYPE", .hidden = true},
                              {.field = "CHANGE_TYPE_STR", .text = Q(rstrType), .width = 9},
                              {.field = "DR_REQUEST_ID", .text = Q(rstrNumber), .width = 7},
                              {.field = "DATE_OF", .text = Q(vrstrDateOfCreateDR), .width = 17},
                              {.field = "CLIENT_NAME", .hidden = true},
                              {.field = "CLIENT_NAME_ANSI", .text = Q(vrstrClientName), .width = 24, .stretch = true},
                              {.field = "WBC_PETROL_TYPE_ID", .hidden = true},
                              {.field = "CARD_NUMBER", .text = Q(vrstrCrdNumber), .width = 17},
                              {.field = "SERVICE_NAME", .hidden = true},
                              {.field = "SERVICE_NAME_ANSI", .text = Q(vrstrNumberService), .width = 25},
                              {.field = "AMOUNT", .text = Q(vrstrAmount), .width = 10},
                              {.field = "DATE_BEGIN", .text = period(vrstrDRFrom), .width = 10, .midnightAsDate = true},
                              {.field = "DATE_END", .text = period(vrstrDRTo), .width = 10, .midnightAsDate = true},
                              {.field = "REQUEST_STATE_ID", .hidden = true},
                              {.field = "SEND_YD", .hidden = true},
                              {.field = "REQUEST_STATE_NAME", .hidden = true},
                              {.field = "REQUEST_STATE_NAME_ANSI", .text = Q(rstrState), .width = 12},
                              {.field = "CANCEL_CAUSE_NAME", .hidden = true},
                              {.field = "CANCEL_CAUSE_NAME_ANSI", .text = Q(vrstrCanselCause), .width = 20}});
  // Only the fields in kColumns are shown, in that list's order.
  comunits::ShowColumnsInOrder(*dbgrdDRRequest, kColumns);
}

DRRequestFilter TfmDRRequest::FilterChoices() const {
  // The order follows DRRequestFilter's fields: kind, client type, state.
  return {rgRequestType->Selected(), rgClientsType->Selected(), rgState->Selected()};
}

void TfmDRRequest::SetFilterChoices(const DRRequestFilter& filter) {
  rgRequestType->SetSelected(filter.requests);
  rgClientsType->SetSelected(filter.clients);
  rgState->SetSelected(filter.states);
}

void TfmDRRequest::ApplyFilter() { OraQuery1->ApplyFilter(DRRequestFilterText(FilterChoices())); }

}  // namespace jvr::webadmin
