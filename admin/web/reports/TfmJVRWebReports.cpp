/*
 * Builds and runs the report chooser: on the left a checkable list of three reports, on the right
 * the period picker above a stack with one parameter page per report. Changing the list's current
 * row switches the page through SelectReport. The constructor only lays out widgets with
 * placeholder texts, so FormCreate must then apply the vocabulary, set the default period and
 * select the first row. ShowReport walks the checked rows in list order and RunReport builds each
 * one with a fresh report object. Reports that found no rows are gathered into one no-data window
 * at the end.
 */
#include "admin/web/reports/TfmJVRWebReports.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>
#include <stdexcept>

#include "ComUnits/dialogs/ConnectGuarded.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/period/ScrollDateTime.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/FormAction.h"
#include "ComUnits/widgets/MarkingActions.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/reports/EXLJVRReports.h"
#include "admin/web/reports/ReportTexts.h"
#include "admin/web/reports/TfmJVRReportWithoutData.h"

namespace jvr::webadmin {
namespace {

using comunits::Q;

// A marker text for the no-parameter labels. ApplyTexts finds the labels that still hold it and
// replaces it with the translated text, so the marker must never equal a real caption.
constexpr const char* kNoParams = "%NoParams";

}  // namespace

TfmJVRWebReports::TfmJVRWebReports(QWidget* owner, const QString& schema, db::Session* session)
    : comunits::TfmMainJVR(owner), session_(session), schema_(schema) {
  // Every report built in RunReport receives this session, so the window refuses to exist without
  // one.
  if (!session_) throw std::invalid_argument("TfmJVRWebReports: no session");
  setObjectName("fmJVRWebReports");
  setWindowFlag(Qt::Window);  // a task-bar button of its own
  setMinimumSize(800, 380);

  // The three marking actions share SetChecks: 1 checks every item, 0 unchecks every item and -1
  // inverts them.
  actCheckAll = comunits::MakeFormAction(this, "actCheckAll", {}, QKeySequence("Ctrl+C"), [this] { SetChecks(1); });
  actUncheckAll = comunits::MakeFormAction(this, "actUncheckAll", {}, QKeySequence("Ctrl+U"), [this] { SetChecks(0); });
  actRevertAll = comunits::MakeFormAction(this, "actRevertAll", {}, QKeySequence("Ctrl+I"), [this] { SetChecks(-1); });
  actShowReport = comunits::MakeFormAction(this, "actShowReport", MainActionImage(15), QKeySequence("Ctrl+V"),
                                           [this] { ShowReport(); });
  actClose = comunits::MakeFormAction(this, "actClose", {}, QKeySequence("Alt+F4"), [this] { close(); });
  comunits::AddMarkingActions(*tbMain, actCheckAll, actUncheckAll, actRevertAll);

  // The lists, the period and the buttons keep the style's margins from the window's edges.
  auto* root = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*root, this);
  auto* body = new QHBoxLayout;
  root->addLayout(body, 1);
  RepItemBox = new QListWidget(pnlClient);
  RepItemBox->setObjectName("RepItemBox");
  // The filter sits on the viewport, which receives the list's wheel events; eventFilter turns
  // them into row moves.
  RepItemBox->viewport()->installEventFilter(this);
  // The reports' names are long: they wrap instead of being cut.
  RepItemBox->setWordWrap(true);
  RepItemBox->setTextElideMode(Qt::ElideNone);
  RepItemBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RepItemBox->setFixedWidth(250);
  // Makes exactly three items, in the order RunReport's indexes expect: 0 client visits, 1 clients
  // per emitent, 2 logins. Their texts are set later by ApplyTexts.
  for (int i = 0; i < 3; ++i) {
    auto* item = new QListWidgetItem(RepItemBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  body->addWidget(RepItemBox, 0);

  auto* right = new QVBoxLayout;
  gbPeriod = new QGroupBox(pnlClient);
  gbPeriod->setObjectName("gbPeriod");
  auto* periodLayout = new QVBoxLayout(gbPeriod);
  ScrollDateTime = new comunits::TScrollDateTime(gbPeriod);
  ScrollDateTime->setObjectName("ScrollDateTime");
  periodLayout->addWidget(ScrollDateTime);
  right->addWidget(gbPeriod);

  pcWEBReports = new QStackedWidget(pnlClient);
  pcWEBReports->setObjectName("pcWEBReports");
  // Each page's index matches its list row. Pages 0 and 1 only show a no-parameters label, and
  // page 2 holds the login filters.
  for (int page = 0; page < 3; ++page) {
    auto* sheet = new QWidget(pcWEBReports);
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    gbPages[page] = new QGroupBox(sheet);
    gbPages[page]->setObjectName(QString("gbPage%1").arg(page + 1));
    sheetLayout->addWidget(gbPages[page]);
    auto* inner = new QVBoxLayout(gbPages[page]);
    if (page < 2) {
      lblNoParams[page] = new QLabel(kNoParams, gbPages[page]);
      lblNoParams[page]->setObjectName(QString("lblNoParams%1").arg(page + 1));
      lblNoParams[page]->setAlignment(Qt::AlignCenter);
      lblNoParams[page]->setWordWrap(true);
      inner->addWidget(lblNoParams[page]);
    } else {
      // Three empty choices with item 0 selected. ApplyTexts fills in their texts, and
      // LoginStateFilter maps the selected index, so item 0 means all states.
      rgStateFilter = new comunits::RadioGroupBox(gbPages[page], "rgStateFilter", {}, QStringList{"", "", ""}, 0);
      inner->addWidget(rgStateFilter);
      chkIsGrouping = new QCheckBox(gbPages[page]);
      chkIsGrouping->setObjectName("chkIsGrouping");
      inner->addWidget(chkIsGrouping);
      inner->addStretch(1);
    }
    pcWEBReports->addWidget(sheet);
  }
  right->addWidget(pcWEBReports, 1);
  body->addLayout(right, 1);

  // The framework's row of buttons; they run the window's actions instead of closing it with a
  // result. "Закрыть" closes a window that keeps nothing unsaved: the close glyph.
  auto* buttons = new comunits::ButtonRow;
  btnShowReport = buttons->AddButton(this, "btnShowReport", {}, comunits::ButtonRow::kApplyGlyph);
  btnShowReport->setDefault(true);
  btnClose = buttons->AddButton(this, "btnClose", {}, comunits::ButtonRow::kCloseGlyph);
  root->addLayout(buttons);
  // The buttons trigger the actions rather than calling the methods, so a button and its shortcut
  // run the same path.
  comunits::ConnectGuarded(btnShowReport, &QPushButton::clicked, this, [this] { actShowReport->trigger(); });
  comunits::ConnectGuarded(btnClose, &QPushButton::clicked, this, [this] { actClose->trigger(); });
  // Any change of the current row, whether by click, by keys or by the wheel filter, switches the
  // parameter page.
  comunits::ConnectGuarded(RepItemBox, &QListWidget::currentRowChanged, this, [this](int row) { SelectReport(row); });
}

// The base setup runs first, then the texts, then the period. The default period is the whole
// previous month taken from ReportNow, so a replaced report clock also changes this default.
void TfmJVRWebReports::FormCreate() {
  comunits::TfmMainJVR::FormCreate();
  ApplyTexts();
  const auto [begin, end] = PreviousMonth(ReportNow().date());
  ScrollDateTime->SetUnit(comunits::TScrollDateTime::Unit::Month);
  ScrollDateTime->SetPeriod(begin, end);
  // SelectReport is also called directly, so page 0 and its padded title are set even if selecting
  // the row emits no change.
  RepItemBox->setCurrentRow(0);
  SelectReport(0);
}

void TfmJVRWebReports::ApplyTexts() {
  setWindowTitle(Q(rstrReports));
  gbPeriod->setTitle(Q(rstrPeriod));
  rgStateFilter->SetTexts(Q(rstrState), QStringList{Q(comunits::DialogTexts().all), Q(rstrSubscribe), Q(rstrInvited)});
  const QStringList items{Q(rstrCountVisits), Q(rstrCountClientsWorkInWeb), Q(rstrLoginClients)};
  for (int i = 0; i < 3; ++i) {
    RepItemBox->item(i)->setText(items[i]);
    gbPages[i]->setTitle(items[i]);
  }
  // Each action gets its text as its tooltip too. The buttons copy the action texts afterwards so
  // that they match.
  const auto caption = [](QAction* action, const std::string& text) {
    action->setText(Q(text));
    action->setToolTip(Q(text));
  };
  caption(actShowReport, rstrViewReport);
  caption(actCheckAll, rstrCheckAll);
  caption(actUncheckAll, rstrUnCheckAll);
  caption(actRevertAll, rstrInvertCheck);
  caption(actClose, rstrClose);
  btnShowReport->setText(actShowReport->text());
  btnClose->setText(actClose->text());
  chkIsGrouping->setText(Q(vrstrGroupByClient));
  // Labels are found by the marker text rather than through lblNoParams, so a second call leaves
  // labels that are already translated unchanged.
  for (QLabel* label : findChildren<QLabel*>()) {
    if (label->text() == kNoParams) label->setText(Q(rstrNoParams));
  }
  ScrollDateTime->SetSource(139, Q(vrstrDay));
  ScrollDateTime->SetSource(140, Q(vrstrMonth));
  ScrollDateTime->SetSource(141, Q(vrstrYear));
  ScrollDateTime->SetSource(145, Q(vrstrQuarter));
}

void TfmJVRWebReports::SelectReport(int index) {
  // Ignores rows outside the stack, such as -1 when the list has no current item.
  if (index < 0 || index >= pcWEBReports->count()) return;
  pcWEBReports->setCurrentIndex(index);
  // The title is rebuilt from the item's text on each call, with one space on each side, so
  // selecting a page again never adds more spaces.
  gbPages[index]->setTitle(" " + RepItemBox->item(index)->text() + " ");
  // Only reports 0 and 1 use the period, so the period is hidden on the logins page.
  gbPeriod->setVisible(index < 2);
}

void TfmJVRWebReports::SetChecks(int target) {
  for (int i = 0; i < RepItemBox->count(); ++i) {
    QListWidgetItem* item = RepItemBox->item(i);
    // For -1 each item flips: a checked item becomes unchecked and any other becomes checked.
    // Otherwise 1 checks every item and 0 unchecks every item.
    const bool checked = target < 0 ? item->checkState() != Qt::Checked : target == 1;
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

// Each call makes a new report with no Qt parent. The unique_ptr owns it, so it is destroyed when
// this method returns.
bool TfmJVRWebReports::RunReport(int index) {
  std::unique_ptr<TEXLJVRBaseReport> report;
  switch (index) {
    case 0:
    case 1:
      if (index == 0) {
        report = std::make_unique<TEXLJVRClientVisitsReport>(nullptr, schema_, session_);
      } else {
        report = std::make_unique<TEXLJVRCountClientsWorkInWeb>(nullptr, schema_, session_);
      }
      // Reports 0 and 1 take the picker's period; the logins report is given none.
      report->SetBeginDate(ScrollDateTime->Begin());
      report->SetEndDate(ScrollDateTime->End());
      break;
    case 2: {
      auto logins = std::make_unique<TEXLJVRLoginClients>(nullptr, chkIsGrouping->isChecked(), schema_, session_);
      // The radio item becomes the state code: item 0 gives -1, item 1 gives 4 and item 2 gives 2.
      logins->SetStateFilter(LoginStateFilter(rgStateFilter->Selected()));
      report = std::move(logins);
      break;
    }
    default:
      return false;
  }
  report->BuildReport();
  // When the build produced a file but did not open it, the file's path is shown so that the user
  // can find it.
  if (!report->ReportFile().empty() && !report->Opened()) {
    // Nothing on this desktop opens workbooks: the file is where the user can find it.
    comunits::MessageDlgLang(report->ReportFile().string(), comunits::mtInformation, comunits::kMbOK, 0, this);
  }
  // The answer depends only on NoData, so a report with rows whose file was not opened still
  // counts as having rows.
  return !report->NoData();
}

void TfmJVRWebReports::ShowReport() {
  // The period is checked once, before any report runs, whichever reports are checked.
  if (ScrollDateTime->Begin() > ScrollDateTime->End()) {
    comunits::MessageDlgLang(rstrBeginGreaterThanEnd, comunits::mtWarning, comunits::kMbOK, 0, this);
    return;
  }
  QStringList noData;
  bool anyChecked = false;
  // Reports are built one after another in list order, and each one without rows adds one line.
  for (int i = 0; i < RepItemBox->count(); ++i) {
    if (RepItemBox->item(i)->checkState() != Qt::Checked) continue;
    anyChecked = true;
    if (!RunReport(i)) noData << NoDataLine(RepItemBox->item(i)->text());
  }
  // The loop has run nothing when no item was checked, so the warning can come after it.
  if (!anyChecked) {
    comunits::MessageDlgLang(rstrNoCheckedReports, comunits::mtWarning, comunits::kMbOK, 0, this);
    return;
  }
  // One window lists every report without rows at the end, instead of showing one message per
  // report.
  if (!noData.isEmpty()) {
    auto form = comunits::MakeForm<TfmJVRReportWithoutData>(this, noData);
    comunits::ExecModal(*form);
  }
}

// The wheel moves the selection one item up or down, stopping at the ends.
bool TfmJVRWebReports::eventFilter(QObject* watched, QEvent* event) {
  // Every wheel event on the viewport is consumed, so the wheel never scrolls the list. A positive
  // y delta moves up one row, a negative one moves down one row and zero keeps the row.
  if (watched == RepItemBox->viewport() && event->type() == QEvent::Wheel) {
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    // Example: row 1 with delta -120 becomes row 2. Another negative delta then gives 3, which is
    // out of range, so the row stays at 2.
    const int row = RepItemBox->currentRow() + (delta < 0 ? 1 : delta > 0 ? -1 : 0);
    if (row >= 0 && row < RepItemBox->count()) RepItemBox->setCurrentRow(row);
    return true;
  }
  return comunits::TfmMainJVR::eventFilter(watched, event);
}

}  // namespace jvr::webadmin
