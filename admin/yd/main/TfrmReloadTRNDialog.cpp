#include "admin/yd/main/TfrmReloadTRNDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/forms/MessageDlgLang.h"
#include "ComUnits/period/ScrollDateTime.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/main/ReloadTransactions.h"

namespace jvr::ydadmin {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TfrmReloadTRNDialog::TfrmReloadTRNDialog(const QDate& today, QWidget* parent) : QDialog(parent) {
  setObjectName("frmReloadTRNDialog");
  setWindowTitle(Q(rstrfrmReloadTRNDialogbtnCaption));
  auto* root = new QVBoxLayout(this);
  sdtPeriod = new TScrollDateTime(this);
  sdtPeriod->setObjectName("sdtPeriod");
  sdtPeriod->SetSource(139, Q(rstrDay));
  sdtPeriod->SetSource(140, Q(rstrMonth));
  sdtPeriod->SetSource(141, Q(rstrYear));
  sdtPeriod->SetSource(145, Q(rstrQuarter));
  sdtPeriod->SetUnit(TScrollDateTime::Unit::Month);
  const TReloadPeriod period = PreviousMonth(today);
  sdtPeriod->SetPeriod(period.Begin, period.End);
  root->addWidget(sdtPeriod);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(Q(rstrfrmReloadTRNDialogbtnOK), this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(Q(rstrfrmReloadTRNDialogbtnCancel), this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  root->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &TfrmReloadTRNDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QDateTime TfrmReloadTRNDialog::Begin() const { return sdtPeriod->Begin(); }
QDateTime TfrmReloadTRNDialog::End() const { return sdtPeriod->End(); }
void TfrmReloadTRNDialog::SetPeriod(const QDateTime& begin, const QDateTime& end) { sdtPeriod->SetPeriod(begin, end); }

void TfrmReloadTRNDialog::accept() {
  if (End() < Begin()) {
    (void)MessageDlgLang("Неверный период", mtError, kMbOK, 0, this);
    return;
  }
  QDialog::accept();
}

}  // namespace jvr::ydadmin
