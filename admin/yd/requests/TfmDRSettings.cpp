/*
 * Edits the stored request parameters. The dialog builds one group for recharges and debits
 * (validity days, price, automatic acceptance, show-terms flag) and one for limit changes
 * (validity days, automatic acceptance). FormShow loads the parameters through SetParams, and
 * accept saves what Params collects and closes only when the save succeeds. The show-terms box is
 * enabled only while automatic acceptance of recharges and debits is off.
 */
#include "admin/yd/requests/TfmDRSettings.h"

#include <cmath>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/requests/PriceEdit.h"

namespace jvr::ydadmin {

namespace {

using comunits::Q;

QSpinBox* Days(QWidget* parent, const char* name) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  // Whole days from 0 to 999; the spin box clamps a larger stored value when it is loaded.
  box->setRange(0, 999);
  return box;
}

}  // namespace

TfmDRSettings::TfmDRSettings(QWidget* owner, const QString& schema, db::Session* session)
    : comunits::TDlgBaseForm(owner, 0, false, schema, session) {
  setObjectName("fmDRSettings");
  auto* layout = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*layout, this);

  gbRequestDR = new QGroupBox(pnlClient);
  gbRequestDR->setObjectName("gbRequestDR");
  auto* dr = new QFormLayout(gbRequestDR);
  seDRValidity = Days(gbRequestDR, "seDRValidity");
  // This dialog shows no thousands separator, and MakePriceEdit resets a negative entry to 0.
  edPrice = MakePriceEdit(gbRequestDR, false);
  cbDRAutoConfirm = new QCheckBox(gbRequestDR);
  cbDRAutoConfirm->setObjectName("cbDRAutoConfirm");
  cbShowSettings = new QCheckBox(gbRequestDR);
  cbShowSettings->setObjectName("cbShowSettings");
  dr->addRow(Q(rstrDRValidity), seDRValidity);
  dr->addRow(Q(rstrDRPrice), edPrice);
  dr->addRow(cbDRAutoConfirm);
  dr->addRow(cbShowSettings);
  layout->addWidget(gbRequestDR);

  gbRequestOIL = new QGroupBox(pnlClient);
  gbRequestOIL->setObjectName("gbRequestOIL");
  auto* oil = new QFormLayout(gbRequestOIL);
  seOILValidity = Days(gbRequestOIL, "seOILValidity");
  cbOILAutoConfirm = new QCheckBox(gbRequestOIL);
  cbOILAutoConfirm->setObjectName("cbOILAutoConfirm");
  oil->addRow(Q(rstrOILValidity), seOILValidity);
  oil->addRow(cbOILAutoConfirm);
  layout->addWidget(gbRequestOIL);
  layout->addStretch();

  // Keeps the show-terms box in step with each toggle. SetParams calls the same update after
  // loading, because setChecked to an unchanged state emits no toggle.
  connect(cbDRAutoConfirm, &QCheckBox::toggled, this, [this] { UpdateShowSettings(); });
  resize(420, 300);
}

void TfmDRSettings::SetTexts() {
  comunits::TDlgBaseForm::SetTexts();
  setWindowTitle(Q(rstrDRSettings));
  gbRequestDR->setTitle(Q(rstrgbRequestDR));
  gbRequestOIL->setTitle(Q(rstrgbRequestOIL));
  cbDRAutoConfirm->setText(Q(rstrDRAutoConfirm));
  cbShowSettings->setText(Q(rstrDRShowSettings));
  cbOILAutoConfirm->setText(Q(rstrOILAutoConfirm));
}

void TfmDRSettings::FormShow() {
  comunits::TDlgBaseForm::FormShow();
  comunits::Guard(this, [&] {
    // Without a session the widgets keep their defaults.
    if (db::Session* session = GetSession()) SetParams(ReadDRParams(*session));
  });
}

void TfmDRSettings::SetParams(const DRParams& params) {
  // Stored day counts are truncated toward zero, so 14.8 shows as 14.
  seDRValidity->setValue(static_cast<int>(std::trunc(params.DR_PERIOD_DAYS)));
  edPrice->setValue(params.DR_PRICE);
  cbDRAutoConfirm->setChecked(DRFlagOn(params.DR_AUTO_CONFIRM));
  cbShowSettings->setChecked(DRFlagOn(params.DR_SHOW_SETTINGS));
  seOILValidity->setValue(static_cast<int>(std::trunc(params.OIL_PERIOD_DAYS)));
  cbOILAutoConfirm->setChecked(DRFlagOn(params.OIL_AUTO_CONFIRM));
  UpdateShowSettings();
}

DRParams TfmDRSettings::Params() const {
  DRParams p;
  p.DR_PERIOD_DAYS = seDRValidity->value();
  p.DR_PRICE = edPrice->value();
  // Flags are stored as 1 or 0.
  p.DR_SHOW_SETTINGS = cbShowSettings->isChecked() ? 1 : 0;
  p.DR_AUTO_CONFIRM = cbDRAutoConfirm->isChecked() ? 1 : 0;
  p.OIL_PERIOD_DAYS = seOILValidity->value();
  p.OIL_AUTO_CONFIRM = cbOILAutoConfirm->isChecked() ? 1 : 0;
  return p;
}

void TfmDRSettings::UpdateShowSettings() { cbShowSettings->setEnabled(!cbDRAutoConfirm->isChecked()); }

void TfmDRSettings::accept() {
  // The dialog closes with OK only when Guard reports that the save went through; otherwise it
  // stays open with what was entered.
  const bool saved = comunits::Guard(this, [&] {
    if (db::Session* session = GetSession()) SaveDRParams(*session, Params());
  });
  if (saved) comunits::TDlgBaseForm::accept();
}

}  // namespace jvr::ydadmin
