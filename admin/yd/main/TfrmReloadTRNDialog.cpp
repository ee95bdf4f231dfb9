/*
 * Builds the reload-period dialog from a TScrollDateTime and an OK/Cancel row below it. The widget
 * gets the day, month, year and quarter texts, month steps and the PreviousMonth(today) period.
 * Begin, End and SetPeriod pass straight through to that widget, so the dialog keeps no period of
 * its own.
 */
#include "admin/yd/main/TfrmReloadTRNDialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/period/ScrollDateTime.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/main/ReloadTransactions.h"

namespace jvr::ydadmin {

namespace {

using comunits::Q;

}  // namespace

TfrmReloadTRNDialog::TfrmReloadTRNDialog(QWidget* owner, const QDate& today) : QDialog(owner) {
  setObjectName("frmReloadTRNDialog");
  setWindowTitle(Q(rstrfrmReloadTRNDialogbtnCaption));
  auto* root = new QVBoxLayout(this);
  sdtPeriod = new comunits::TScrollDateTime(this);
  sdtPeriod->setObjectName("sdtPeriod");
  sdtPeriod->SetSource(139, Q(rstrDay));
  sdtPeriod->SetSource(140, Q(rstrMonth));
  sdtPeriod->SetSource(141, Q(rstrYear));
  sdtPeriod->SetSource(145, Q(rstrQuarter));
  sdtPeriod->SetUnit(comunits::TScrollDateTime::Unit::Month);
  const ReloadPeriod period = PreviousMonth(today);
  sdtPeriod->SetPeriod(period.Begin, period.End);
  root->addWidget(sdtPeriod);
  root->addLayout(comunits::OkCancelRow(*this, rstrfrmReloadTRNDialogbtnOK, rstrfrmReloadTRNDialogbtnCancel, btnOK,
                                        btnCancel, false));
}

QDateTime TfrmReloadTRNDialog::Begin() const { return sdtPeriod->Begin(); }
QDateTime TfrmReloadTRNDialog::End() const { return sdtPeriod->End(); }
void TfrmReloadTRNDialog::SetPeriod(const QDateTime& begin, const QDateTime& end) { sdtPeriod->SetPeriod(begin, end); }

void TfrmReloadTRNDialog::accept() {
  // A period whose end equals its begin is accepted. Only an end strictly before the begin shows
  // the error and keeps the dialog open.
  if (End() < Begin()) {
    comunits::ShowErrorBox(this, "Неверный период");
    return;
  }
  QDialog::accept();
}

}  // namespace jvr::ydadmin
