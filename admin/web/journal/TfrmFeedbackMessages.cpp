/*
 * Shows feedback messages for a date range and one message type, with the full text of the current
 * message in a read-only box under the grid. It uses two data sets. LoadMessageTypes opens
 * oqMessageTypes only long enough to fill the type combo; OraQuery1 holds the messages. FormShow
 * loads the types, sets the range to the 30 days ending tonight, opens the messages and titles the
 * columns. After that the filter button, or a change of the combo outside a type load, reads the
 * messages again. ShowText follows the message query's scroll, open and close signals.
 */
#include "admin/web/journal/TfrmFeedbackMessages.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/DialogTexts.h"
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
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// The visible columns, left to right. Every other field named in SetColumnTitles is hidden.
const QStringList kColumns{"MESSAGE_NUM",      "MESSAGE_DATE", "TYPE_NAME_ANSI", "LOGIN_NAME",
                           "NAME_CLIENT_ANSI", "EMAIL_CLIENT", "EMAIL_ADMIN",    "IP_CLIENT"};

}  // namespace

TfrmFeedbackMessages::TfrmFeedbackMessages(QWidget* owner, const QString& schema, db::Session* session, int languageId)
    : comunits::TMainBaseForm(owner, schema, session), languageId_(languageId) {
  setObjectName("frmFeedbackMessages");
  OraQuery1->SetSql(FeedbackMessagesSql());
  OraQuery1->SetMacro("ORDER", "ORDER BY");
  // These macros fill &ORDER and &FIELD, so messages come sorted by message_num.
  OraQuery1->SetMacro("FIELD", "message_num");
  OraQuery1->SetKeyFields("MESSAGE_NUM");
  OraQuery1->SetReadOnly(true);
  // The grid and ShowText read the _ANSI names of these fields, which the SQL itself does not
  // select.
  for (const char* field : {"TYPE_NAME", "NAME_CLIENT", "TEXT_MSG"}) OraQuery1->AddDecodedField(field);

  oqMessageTypes = new data::DataSet(this);
  oqMessageTypes->setObjectName("oqMessageTypes");
  oqMessageTypes->SetSql(MessageTypesSql());
  oqMessageTypes->SetMacro("ORDER", "ORDER BY");
  // Sorts the whole union, the -1 "all" row included, by type_id.
  oqMessageTypes->SetMacro("FIELD", "type_id");
  oqMessageTypes->SetReadOnly(true);

  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);

  auto* top = new QHBoxLayout;
  lblMessageType = new QLabel(pnlClient);
  lblMessageType->setObjectName("lblMessageType");
  cbMessageTypes = new QComboBox(pnlClient);
  cbMessageTypes->setObjectName("cbMessageTypes");
  cbMessageTypes->setMinimumContentsLength(20);
  // Sized to hold 20 characters, not the longest type name, so long translations do not widen the
  // filter row.
  cbMessageTypes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lblMessageType->setBuddy(cbMessageTypes);
  scrldtmEventsFilter = new comunits::TScrollDateTime(pnlClient);
  scrldtmEventsFilter->setObjectName("scrldtmEventsFilter");
  acSetFilter = comunits::MakeFormAction(this, "acSetFilter", {}, {}, [this] { OpenMessages(); });
  btnSetFilter = new QPushButton(pnlClient);
  btnSetFilter->setObjectName("btnSetFilter");
  // The button triggers the action, so the click and the action share OpenMessages.
  comunits::ConnectGuarded(btnSetFilter, &QPushButton::clicked, this, [this] { acSetFilter->trigger(); });
  // Filling the combo fires this signal too. loadingTypes_ keeps the messages from being read
  // again against a list that is only half filled.
  comunits::ConnectGuarded(cbMessageTypes, &QComboBox::currentIndexChanged, this, [this] {
    if (!loadingTypes_) OpenMessages();
  });
  top->addWidget(lblMessageType);
  top->addWidget(cbMessageTypes);
  top->addSpacing(12);
  top->addWidget(scrldtmEventsFilter);
  top->addWidget(btnSetFilter);
  top->addStretch();
  layout->addLayout(top);

  tbMessages = new QToolBar(pnlClient);
  tbMessages->setObjectName("tbMessages");
  DBNavigator1 = new comunits::DBNavigator(tbMessages);
  DBNavigator1->setObjectName("DBNavigator1");
  // A bit set of navigator buttons: only moving and refresh, since the query is read-only.
  DBNavigator1->SetVisibleButtons((1u << comunits::DBNavigator::nbFirst) | (1u << comunits::DBNavigator::nbPrior) |
                                  (1u << comunits::DBNavigator::nbNext) | (1u << comunits::DBNavigator::nbLast) |
                                  (1u << comunits::DBNavigator::nbRefresh));
  DBNavigator1->SetDataSet(OraQuery1);
  tbMessages->addWidget(DBNavigator1);
  layout->addWidget(tbMessages);

  dbgFeedbackMessages = new comunits::DBGrid(pnlClient);
  dbgFeedbackMessages->setObjectName("dbgFeedbackMessages");
  dbgFeedbackMessages->SetDataSet(OraQuery1);
  layout->addWidget(dbgFeedbackMessages, 1);

  gbEventDesc = new QGroupBox(pnlClient);
  gbEventDesc->setObjectName("gbEventDesc");
  auto* text = new QVBoxLayout(gbEventDesc);
  mmTextMsg = new QPlainTextEdit(gbEventDesc);
  mmTextMsg->setObjectName("mmTextMsg");
  mmTextMsg->setReadOnly(true);
  // Fixed to five text lines plus 12 pixels, so the grid keeps the spare height.
  mmTextMsg->setFixedHeight(mmTextMsg->fontMetrics().lineSpacing() * 5 + 12);
  text->addWidget(mmTextMsg);
  layout->addWidget(gbEventDesc);

  // All three signals refill the text: on moving to another row, on opening, and on closing, which
  // clears it.
  const auto show = [this] { ShowText(); };
  connect(OraQuery1, &data::DataSet::afterScroll, this, show);
  connect(OraQuery1, &data::DataSet::afterOpen, this, show);
  connect(OraQuery1, &data::DataSet::afterClose, this, show);
  resize(1200, 620);
}

void TfrmFeedbackMessages::DynamicAssignGridIntClass(comunits::DBGrid* grid, comunits::GridIntClass& cls) {
  comunits::TMainBaseForm::DynamicAssignGridIntClass(grid, cls);
  // The base class decides first; only this grid then gets its own class.
  if (grid == dbgFeedbackMessages) cls = comunits::GridIntClass::TTntDBGridIntObj;
}

void TfrmFeedbackMessages::GridKeyDown(comunits::IDBGrid& grid, int& key, Qt::KeyboardModifiers shift) {
  if (key == Qt::Key_Delete && (shift & Qt::ControlModifier)) {
    // The key is zeroed and the method returns before the base handler, so the base never sees
    // Ctrl+Delete.
    key = 0;
    return;
  }
  comunits::TMainBaseForm::GridKeyDown(grid, key, shift);
}

void TfrmFeedbackMessages::SetTexts() {
  comunits::TMainBaseForm::SetTexts();
  setWindowTitle(Q(vrstrUserMessages));
  comunits::ApplyDataCommandTexts(*this, {rstrFind, rstrSort, rstrFilter, rstrReport});
  acSetFilter->setText(Q(vrstrEvJrnSetFilter));
  btnSetFilter->setText(Q(vrstrEvJrnSetFilter));
  OkBtn->setText(Q(rstrExitShort));
  lblMessageType->setText(Q(vrstrFeedbackType) + ":");
  gbEventDesc->setTitle(Q(vrstrFeedbackText));
  scrldtmEventsFilter->SetSource(139, Q(vrstrDay));
  scrldtmEventsFilter->SetSource(140, Q(vrstrMonth));
  scrldtmEventsFilter->SetSource(141, Q(vrstrYear));
  scrldtmEventsFilter->SetSource(145, Q(vrstrQuarter));
  // RESALL is the name of the -1 row, read when LoadMessageTypes next opens the types query.
  oqMessageTypes->SetParam("RESALL", comunits::DialogTexts().all);
  // Column titles need the message query's fields. Before the first open, FormShow applies them
  // instead.
  if (OraQuery1->FieldCount() > 0) SetColumnTitles();
}

void TfrmFeedbackMessages::FormShow() {
  comunits::TMainBaseForm::FormShow();
  comunits::Guard(this, [&] {
    // Types are loaded before OpenMessages, so ChosenTypeId reads the first item's id and not the
    // -1 of an empty combo.
    LoadMessageTypes();
    const JournalPeriod period = FeedbackPeriod(QDateTime::currentDateTime());
    scrldtmEventsFilter->SetPeriod(period.begin, period.end);
    OpenMessages();
    // Titles come after the open, because they work on the fields it brings.
    SetColumnTitles();
  });
}

void TfrmFeedbackMessages::LoadMessageTypes() {
  loadingTypes_ = true;
  // Done resets the flag when the scope ends, including when an exception leaves it early.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{loadingTypes_};
  oqMessageTypes->Close();
  oqMessageTypes->SetParam("PLANGID", std::int64_t{languageId_});
  oqMessageTypes->Open();
  // clear and addItem change the current index; the handler ignores those changes while the flag
  // is set.
  cbMessageTypes->clear();
  const int id = oqMessageTypes->FieldIndex("TYPE_ID");
  const int name = oqMessageTypes->FieldIndex("TYPE_NAME");
  for (int row = 0; row < oqMessageTypes->RecordCount(); ++row) {
    cbMessageTypes->addItem(QString::fromStdString(text::DecodeUnicodeEscapes(oqMessageTypes->RawText(row, name))),
                            oqMessageTypes->Value(row, id).toInt());
  }
  // The combo keeps its own copies of the values, so the query is closed once they are read.
  oqMessageTypes->Close();
  // Selects the first item, in the types query's order, without reading the messages.
  cbMessageTypes->setCurrentIndex(0);
}

int TfrmFeedbackMessages::ChosenTypeId() const {
  const QVariant id = cbMessageTypes->currentData();
  // An empty combo has no valid data, so the answer is -1, which matches every type.
  return id.isValid() ? id.toInt() : -1;
}

void TfrmFeedbackMessages::OpenMessages() {
  // The query is closed before all four parameters are bound, so they take effect together on
  // Open.
  OraQuery1->Close();
  OraQuery1->SetParam("PDATESTART", Stamp(scrldtmEventsFilter->Begin()));
  OraQuery1->SetParam("PDATEEND", Stamp(scrldtmEventsFilter->End()));
  OraQuery1->SetParam("PTYPEID", std::int64_t{ChosenTypeId()});
  OraQuery1->SetParam("PLANGID", std::int64_t{languageId_});
  OraQuery1->Open();
}

void TfrmFeedbackMessages::SetColumnTitles() {
  const QString type = Q(vrstrFeedbackType), name = Q(rstrNameOfClient);
  // Each hidden raw field gets the same title as its visible _ANSI column; the message text shows
  // in mmTextMsg, not in the grid.
  comunits::ApplyColumnTable(*OraQuery1, {{.field = "MESSAGE_NUM", .text = Q(vrstrFeedbackNumber), .width = 10},
                                          {.field = "MESSAGE_DATE", .text = Q(vrstrFeedbackDate), .width = 18},
                                          {.field = "TYPE_NAME_ANSI", .text = type, .width = 16},
                                          {.field = "LOGIN_NAME", .text = Q(rstrLogin), .width = 12},
                                          {.field = "NAME_CLIENT_ANSI", .text = name, .width = 26, .stretch = true},
                                          {.field = "EMAIL_CLIENT", .text = Q(vrstrClientEmail), .width = 26},
                                          {.field = "EMAIL_ADMIN", .text = Q(vrstrAdmninEmail), .width = 22},
                                          {.field = "IP_CLIENT", .text = Q(vrstrSenderIP), .width = 15},
                                          {.field = "TYPE_NAME", .text = type, .hidden = true},
                                          {.field = "NAME_CLIENT", .text = name, .hidden = true},
                                          {.field = "TEXT_MSG", .hidden = true},
                                          {.field = "TEXT_MSG_ANSI", .hidden = true}});
  // Arranges the grid's visible columns in the kColumns order.
  comunits::ShowColumnsInOrder(*dbgFeedbackMessages, kColumns);
}

void TfrmFeedbackMessages::ShowText() {
  // No current row when the query is closed or empty; the text is then cleared.
  const bool row = OraQuery1->IsActive() && !OraQuery1->IsEmpty();
  mmTextMsg->setPlainText(row ? OraQuery1->FieldValue("TEXT_MSG_ANSI").toString() : QString());
}

}  // namespace jvr::webadmin
