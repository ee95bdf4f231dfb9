/*
 * Shows a read-only list of journal events for a date range, in a grid with a navigator. The
 * before and after values of the current row appear in two read-only boxes. The constructor sets
 * up the query and the widgets. FormShow reads the list through SetFilterClick, which binds the
 * language and the scroller's range again on each call, and then titles the columns. ShowValues is
 * tied to the query's scroll, open and close signals, so the boxes follow the current row.
 */
#include "admin/web/journal/TfmEventsJournal.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/DataCommandTexts.h"
#include "ComUnits/grid/ColumnOrder.h"
#include "ComUnits/grid/ColumnTable.h"
#include "ComUnits/grid/DBGrid.h"
#include "ComUnits/grid/DBNavigator.h"
#include "ComUnits/period/ScrollDateTime.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/journal/JournalQueries.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// The visible columns, left to right. Every other field named in SetColumnTitles is hidden.
const QStringList kColumns{"EVENT_TYPE_NAME_ANSI", "JOURNAL_DATE", "USER_NAME",      "EMITENT_ID", "FILIAL_ID",
                           "OWNER_NAME_ANSI",      "OBJECT_NAME",  "PARAM_NAME_ANSI"};

}  // namespace

TfmEventsJournal::TfmEventsJournal(QWidget* owner, const QString& schema, db::Session* session, int languageId)
    : comunits::TMainBaseForm(owner, schema, session), languageId_(languageId) {
  setObjectName("fmEventsJournal");
  OraQuery1->SetSql(EventsJournalSql());
  // These macros fill &ORDER and &FIELD, so rows come sorted by journal_date.
  OraQuery1->SetMacro("ORDER", "ORDER BY");
  OraQuery1->SetMacro("FIELD", "journal_date");
  OraQuery1->SetKeyFields("JOURNAL_ID");
  OraQuery1->SetReadOnly(true);
  // The grid and ShowValues read the _ANSI names of these fields, which the SQL itself does not
  // select.
  for (const char* field : {"EVENT_TYPE_NAME", "OWNER_NAME", "PARAM_NAME", "PARAM_VALUE_BEFORE", "PARAM_VALUE_AFTER"})
    OraQuery1->AddDecodedField(field);

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);

  auto* top = new QHBoxLayout;
  sdtEventsFilter = new comunits::TScrollDateTime(pnlClient);
  sdtEventsFilter->setObjectName("sdtEventsFilter");
  // The button triggers the action instead of calling SetFilterClick itself, so the click and the
  // action share one handler.
  acSetFilter = comunits::MakeFormAction(this, "acSetFilter", {}, {}, [this] { SetFilterClick(); });
  btnSetFilter = new QPushButton(pnlClient);
  btnSetFilter->setObjectName("btnSetFilter");
  comunits::ConnectGuarded(btnSetFilter, &QPushButton::clicked, this, [this] { acSetFilter->trigger(); });
  top->addWidget(sdtEventsFilter);
  top->addWidget(btnSetFilter);
  top->addStretch();
  layout->addLayout(top);

  tbEvents = new QToolBar(pnlClient);
  tbEvents->setObjectName("tbEvents");
  DBNavigator1 = new comunits::DBNavigator(tbEvents);
  DBNavigator1->setObjectName("DBNavigator1");
  // A bit set of navigator buttons: only moving and refresh, with no editing buttons, since the
  // query is read-only.
  DBNavigator1->SetVisibleButtons((1u << comunits::DBNavigator::nbFirst) | (1u << comunits::DBNavigator::nbPrior) |
                                  (1u << comunits::DBNavigator::nbNext) | (1u << comunits::DBNavigator::nbLast) |
                                  (1u << comunits::DBNavigator::nbRefresh));
  DBNavigator1->SetDataSet(OraQuery1);
  tbEvents->addWidget(DBNavigator1);
  layout->addWidget(tbEvents);

  dbgrdEventsJournal = new comunits::DBGrid(pnlClient);
  dbgrdEventsJournal->setObjectName("dbgrdEventsJournal");
  dbgrdEventsJournal->SetDataSet(OraQuery1);
  layout->addWidget(dbgrdEventsJournal, 1);

  rgbEventDesc = new QGroupBox(pnlClient);
  rgbEventDesc->setObjectName("rgbEventDesc");
  auto* values = new QFormLayout(rgbEventDesc);
  lblValueBefore = new QLabel(rgbEventDesc);
  lblValueBefore->setObjectName("lblValueBefore");
  lblValueAfter = new QLabel(rgbEventDesc);
  lblValueAfter->setObjectName("lblValueAfter");
  edValueBefore = new QLineEdit(rgbEventDesc);
  edValueBefore->setObjectName("edValueBefore");
  edValueAfter = new QLineEdit(rgbEventDesc);
  edValueAfter->setObjectName("edValueAfter");
  for (QLineEdit* edit : {edValueBefore, edValueAfter}) edit->setReadOnly(true);
  values->addRow(lblValueBefore, edValueBefore);
  values->addRow(lblValueAfter, edValueAfter);
  layout->addWidget(rgbEventDesc);

  // All three signals refill the boxes: on moving to another row, on opening, and on closing,
  // which clears them.
  const auto show = [this] { ShowValues(); };
  connect(OraQuery1, &data::DataSet::afterScroll, this, show);
  connect(OraQuery1, &data::DataSet::afterOpen, this, show);
  connect(OraQuery1, &data::DataSet::afterClose, this, show);
  resize(1100, 600);
}

void TfmEventsJournal::DynamicAssignGridIntClass(comunits::DBGrid* grid, comunits::GridIntClass& cls) {
  comunits::TMainBaseForm::DynamicAssignGridIntClass(grid, cls);
  // The base class decides first; only this grid then gets its own class.
  if (grid == dbgrdEventsJournal) cls = comunits::GridIntClass::TwwDBGridIntObj;
}

void TfmEventsJournal::SetTexts() {
  comunits::TMainBaseForm::SetTexts();
  setWindowTitle(Q(vrstrEventsJrn));
  dbgrdEventsJournal->setToolTip(Q(vrstrEventsJrn));
  comunits::ApplyDataCommandTexts(*this, {rstrFind, rstrSort, rstrFilter, rstrReport});
  rgbEventDesc->setTitle(Q(vrstrEvJrnDetail));
  lblValueBefore->setText(Q(vrstrEvJrnBeforeVal));
  lblValueAfter->setText(Q(vrstrEvJrnAfterVal));
  acSetFilter->setText(Q(vrstrEvJrnSetFilter));
  btnSetFilter->setText(Q(vrstrEvJrnSetFilter));
  OkBtn->setText(Q(rstrExitShort));
  sdtEventsFilter->SetSource(139, Q(vrstrDay));
  sdtEventsFilter->SetSource(140, Q(vrstrMonth));
  sdtEventsFilter->SetSource(141, Q(vrstrYear));
  sdtEventsFilter->SetSource(145, Q(vrstrQuarter));
  // Column titles need the query's fields. Before the first open, FormShow applies them instead.
  if (OraQuery1->FieldCount() > 0) SetColumnTitles();
}

void TfmEventsJournal::FormShow() {
  comunits::TMainBaseForm::FormShow();
  comunits::Guard(this, [&] {
    // The open must come first, because SetColumnTitles works on the fields it brings.
    SetFilterClick();
    SetColumnTitles();
  });
}

void TfmEventsJournal::SetPeriod(const QDateTime& begin, const QDateTime& end) {
  sdtEventsFilter->SetPeriod(begin, end);
}

void TfmEventsJournal::SetFilterClick() {
  // The query is closed before the parameters are bound, so the new language and range take effect
  // on Open.
  OraQuery1->Close();
  OraQuery1->SetParam("PLANGID", std::int64_t{languageId_});
  // The scroller's range is stamped to the second; see Stamp.
  OraQuery1->SetParam("PDATEBEGIN", Stamp(sdtEventsFilter->Begin()));
  OraQuery1->SetParam("PDATEEND", Stamp(sdtEventsFilter->End()));
  OraQuery1->Open();
}

void TfmEventsJournal::SetColumnTitles() {
  const QString type = Q(vrstrEvJrnType), owner = Q(vrstrEvJrnOwner), param = Q(vrstrEvJrnParam);
  // Each hidden raw field gets the same title as its visible _ANSI column.
  comunits::ColumnTable table{{.field = "EVENT_TYPE_NAME_ANSI", .text = type, .width = 26},
                              {.field = "JOURNAL_DATE", .text = Q(rstrDateTime), .width = 18},
                              {.field = "USER_NAME", .text = Q(vrstrEvJrnUser), .width = 12},
                              {.field = "EMITENT_ID", .text = Q(vrstrEvJrnEmitent), .width = 8},
                              {.field = "FILIAL_ID", .text = Q(vrstrEvJrnFilial), .width = 7},
                              {.field = "OWNER_NAME_ANSI", .text = owner, .width = 26, .stretch = true},
                              {.field = "OBJECT_NAME", .text = Q(vrstrEvJrnObject), .width = 20},
                              {.field = "PARAM_NAME_ANSI", .text = param, .width = 22},
                              {.field = "EVENT_TYPE_NAME", .text = type, .hidden = true},
                              {.field = "OWNER_NAME", .text = owner, .hidden = true},
                              {.field = "PARAM_NAME", .text = param, .hidden = true}};
  // Ids, raw values and the client kind stay out of the grid. The _ANSI values show in the boxes
  // below.
  for (const char* hidden : {"JOURNAL_ID", "EVENT_TYPE_ID", "PARAM_VALUE_BEFORE", "PARAM_VALUE_AFTER", "CLN_TYPE",
                             "CLN_TYPE_STR", "PARAM_VALUE_BEFORE_ANSI", "PARAM_VALUE_AFTER_ANSI"})
    table.push_back({.field = hidden, .hidden = true});
  comunits::ApplyColumnTable(*OraQuery1, table);
  // Arranges the grid's visible columns in the kColumns order.
  comunits::ShowColumnsInOrder(*dbgrdEventsJournal, kColumns);
}

void TfmEventsJournal::ShowValues() {
  // No current row when the query is closed or empty; both boxes are then cleared.
  const bool row = OraQuery1->IsActive() && !OraQuery1->IsEmpty();
  edValueBefore->setText(row ? OraQuery1->FieldValue("PARAM_VALUE_BEFORE_ANSI").toString() : QString());
  edValueAfter->setText(row ? OraQuery1->FieldValue("PARAM_VALUE_AFTER_ANSI").toString() : QString());
  // Moves the cursor back to 0 so a long value shows from its start.
  edValueBefore->setCursorPosition(0);
  edValueAfter->setCursorPosition(0);
}

}  // namespace jvr::webadmin
