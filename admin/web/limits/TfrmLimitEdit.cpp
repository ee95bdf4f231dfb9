/*
 * Builds the modal dialog over one service's day, week and month limits. The constructor lays out
 * the service label, three spin boxes with their labels, and an OK/Cancel row. The caller fills
 * the spin boxes with SetLimits before showing the dialog and reads them back with Limits(). The
 * decimal places and ceiling come from MaxLimitRules, so the dialog cannot accept a value that
 * LimitText would format differently.
 */
#include "admin/web/limits/TfrmLimitEdit.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/limits/MaxLimitRules.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Each spin box is clamped by Qt to [0, LimitMaximum] and shows `decimals` places. Its minimum
// width fits fourteen zeros plus 40 pixels, enough for the largest value with group separators.
QDoubleSpinBox* LimitEdit(QWidget* parent, const char* name, int decimals, bool isCurrency) {
  auto* edit = new QDoubleSpinBox(parent);
  edit->setObjectName(name);
  edit->setDecimals(decimals);
  edit->setRange(0, LimitMaximum(isCurrency));
  edit->setSingleStep(1);
  edit->setGroupSeparatorShown(true);
  edit->setAlignment(Qt::AlignRight);
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(14, '0')) + 40);
  return edit;
}

// The buddy lets the label's mnemonic move the focus to its edit.
QLabel* Label(QWidget* parent, const char* name, QWidget* buddy) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// The grid puts labels in column 0 and edits in column 1, with the edit column stretching.
// SetTexts runs after OkCancelRow has created btnOK and btnCancel, because it writes their texts.
TfrmLimitEdit::TfrmLimitEdit(QWidget* owner, int decimals, const std::string& serviceName, bool isCurrency)
    : comunits::TJvrBaseForm(owner), serviceName_(serviceName) {
  setObjectName("frmLimitEdit");
  auto* root = new QVBoxLayout(this);
  lbService = new QLabel(this);
  lbService->setObjectName("lbService");
  lbService->setWordWrap(true);
  root->addWidget(lbService);

  auto* grid = new QGridLayout;
  edDayLimit = LimitEdit(this, "edDayLimit", decimals, isCurrency);
  edWeekLimit = LimitEdit(this, "edWeekLimit", decimals, isCurrency);
  edMonthLimit = LimitEdit(this, "edMonthLimit", decimals, isCurrency);
  lbDayLimit = Label(this, "lbDayLimit", edDayLimit);
  lbWeekLimit = Label(this, "lbWeekLimit", edWeekLimit);
  lbMonthLimit = Label(this, "lbMonthLimit", edMonthLimit);
  grid->addWidget(lbDayLimit, 0, 0);
  grid->addWidget(edDayLimit, 0, 1);
  grid->addWidget(lbWeekLimit, 1, 0);
  grid->addWidget(edWeekLimit, 1, 1);
  grid->addWidget(lbMonthLimit, 2, 0);
  grid->addWidget(edMonthLimit, 2, 1);
  grid->setColumnStretch(1, 1);
  root->addLayout(grid);
  root->addStretch();
  root->addLayout(
      comunits::OkCancelRow(*this, comunits::DialogTexts().ok, comunits::DialogTexts().cancel, btnOK, btnCancel));
  SetTexts();
  setMinimumWidth(360);
  adjustSize();
}

// The focus is set after the base show, so it lands on the day edit once the window is visible.
void TfrmLimitEdit::showEvent(QShowEvent* event) {
  comunits::TJvrBaseForm::showEvent(event);
  edDayLimit->setFocus();
}

void TfrmLimitEdit::SetTexts() {
  setWindowTitle(Q(vrstrMaxLimits));
  lbService->setText(Q(serviceName_) + ":");
  lbDayLimit->setText(Q(vrstrDayLimit) + ":");
  lbWeekLimit->setText(Q(vrstrWeekLimit) + ":");
  lbMonthLimit->setText(Q(vrstrMonthLimit) + ":");
  btnOK->setText(Q(comunits::DialogTexts().ok));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
}

// QDoubleSpinBox clamps values outside the range and rounds them to the dialog's places. The day
// text is selected so the first key typed replaces it.
void TfrmLimitEdit::SetLimits(const LimitTriple& limits) {
  edDayLimit->setValue(limits.day);
  edWeekLimit->setValue(limits.week);
  edMonthLimit->setValue(limits.month);
  edDayLimit->selectAll();
}

// Returns the spin boxes' current values whether the dialog was accepted or not.
LimitTriple TfrmLimitEdit::Limits() const { return {edDayLimit->value(), edWeekLimit->value(), edMonthLimit->value()}; }

}  // namespace jvr::webadmin
