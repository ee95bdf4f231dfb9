/*
 * Shows one emitent's billing settings from an EmitentRow and, after Apply, turns whatever differs
 * into BillingParams for SetBillingParam. The check box decides whether the three edits are
 * usable. The VAT is also kept as the text first shown, so Changed can tell an untouched VAT from
 * a typed one. EditBillingSettings reads the current row of the emitent list, runs the dialog
 * modally and stores only when Apply comes with a change.
 */
#include "admin/web/emitents/TfrmEditBillingSettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/StoredLength.h"
#include "admin/web/DmMain.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/emitents/BillingInput.h"
#include "admin/web/emitents/EditColours.h"
#include "admin/web/emitents/EmitentDialogs.h"
#include "admin/web/emitents/VatEdit.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;
using comunits::S;

}  // namespace

// shownVat_ is built from the stored VAT with the edit's decimal separator before any widget
// exists, so the edit starts with exactly that text.
TfrmEditBillingSettings::TfrmEditBillingSettings(QWidget* owner, const EmitentRow& row)
    : comunits::TJvrBaseForm(owner), row_(row), shownVat_(VatText(row.billingVat, VatEdit::DecimalSeparator())) {
  setObjectName("frmEditBillingSettings");
  auto* root = new QVBoxLayout(this);
  stEmitent = new QLabel(this);
  stEmitent->setObjectName("stEmitent");
  stEmitent->setWordWrap(true);
  QFont bold = stEmitent->font();
  bold.setBold(true);
  stEmitent->setFont(bold);
  root->addWidget(stEmitent);
  chkUseBilling = new QCheckBox(this);
  chkUseBilling->setObjectName("chkUseBilling");
  chkUseBilling->setChecked(row_.useBilling);
  root->addWidget(chkUseBilling);

  auto* form = new QFormLayout;
  lbPrefix = new QLabel(this);
  edPrefix = new QLineEdit(Q(row_.billingPrefix), this);
  edPrefix->setObjectName("edPrefix");
  comunits::LimitStoredLength(*edPrefix, 50);
  lbServiceName = new QLabel(this);
  edServiceName = new QLineEdit(Q(row_.billingServiceName), this);
  edServiceName->setObjectName("edServiceName");
  // Each typed character may take up to six in the stored, escaped name (255).
  edServiceName->setMaxLength(42);
  lbVAT = new QLabel(this);
  edVAT = new VatEdit(this);
  edVAT->setObjectName("edVAT");
  edVAT->setText(Q(shownVat_));
  form->addRow(lbPrefix, edPrefix);
  form->addRow(lbServiceName, edServiceName);
  form->addRow(lbVAT, edVAT);
  root->addLayout(form);
  root->addStretch(1);
  // OkCancelRow sets btnOK and btnCancel, which ApplyTexts uses right after, so it has to run
  // first.
  root->addLayout(
      comunits::OkCancelRow(*this, comunits::DialogTexts().apply, comunits::DialogTexts().cancel, btnOK, btnCancel));
  connect(chkUseBilling, &QCheckBox::toggled, this, [this] { ApplyUseRules(); });
  ApplyTexts();
  // Run once here so the edits start in the state of the stored flag; after that the toggled
  // signal keeps them in step.
  ApplyUseRules();
  setMinimumWidth(520);
  adjustSize();
}

TfrmEditBillingSettings::~TfrmEditBillingSettings() = default;

void TfrmEditBillingSettings::ApplyTexts() {
  setWindowTitle(Q(vrstrEditingBillingSettings));
  stEmitent->setText(Q(rstrEmitent + ": " + row_.name));
  chkUseBilling->setText(Q(vrstrUseBilling));
  lbPrefix->setText(Q(vrstrPrefix) + ":");
  lbServiceName->setText(Q(vrstrBillingServiceName) + ":");
  lbVAT->setText(Q(vrstrVAT) + ":");
  btnOK->setText(Q(comunits::DialogTexts().apply));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
}

void TfrmEditBillingSettings::ApplyUseRules() {
  const bool use = chkUseBilling->isChecked();
  SetUsable(*edPrefix, use);
  SetUsable(*edServiceName, use);
  SetUsable(*edVAT, use);
}

std::optional<BillingParams> TfrmEditBillingSettings::Changed() const {
  // The VAT as shown is the stored one, a missing one included; one typed is read as on leaving
  // the edit.
  const std::string typed = S(edVAT->text());
  // An untouched VAT stays the stored text even where reading it as on leaving the edit would give
  // another form of it, so it alone never counts as a change.
  const std::string vat = typed == shownVat_ ? shownVat_ : VatOnLeave(typed, VatEdit::DecimalSeparator());
  const std::string prefix = S(edPrefix->text());
  const std::string name = S(edServiceName->text());
  // Disabled edits still count: with the billing off, the texts shown are compared and stored as
  // they stand.
  if (prefix == row_.billingPrefix && name == row_.billingServiceName && vat == shownVat_ &&
      chkUseBilling->isChecked() == row_.useBilling) {
    return std::nullopt;
  }
  BillingParams params;
  params.useBilling = chkUseBilling->isChecked();
  params.prefix = prefix;
  params.serviceName = name;
  // An empty VAT, typed or stored, becomes none and so reaches the database as NULL.
  params.vat = vat.empty() ? std::nullopt : VatValue(vat, VatEdit::DecimalSeparator());
  return params;
}

void TfrmEditBillingSettings::accept() {
  comunits::Guard(this, [&] {
    // The check runs even with the billing off, since the disabled prefix is stored as well.
    if (PrefixHasInvalidChar(S(edPrefix->text()))) {
      comunits::ShowErrorBox(this, vrstrPrefixInvalidChar);
      edPrefix->setFocus();
      return;
    }
    comunits::TJvrBaseForm::accept();
  });
}

bool EditBillingSettings(QWidget* owner, TdmMain& dm) {
  // The row is read before the dialog opens, so both the comparison and the write use the emitent
  // that was current at that moment.
  const EmitentRow row = ReadEmitentRow(*dm.oqEmitentSelect);
  auto form = comunits::MakeForm<TfrmEditBillingSettings>(owner, row);
  if (comunits::ExecModal(*form) != QDialog::Accepted) return false;
  const std::optional<BillingParams> changed = form->Changed();
  if (!changed) return false;
  SetBillingParam(dm.Session(), row.emitentIdWeb, *changed);
  return true;
}

}  // namespace jvr::webadmin
