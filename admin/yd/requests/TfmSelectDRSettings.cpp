/*
 * Builds the dialog that asks for the begin and end of a validity period and a price, proposes
 * them from the stored request parameters and today's date, and keeps the dialog open while the
 * period cannot be taken. FormShow reads the parameters through the session and hands the proposed
 * terms to SetTerms; Terms turns the controls back into terms; accept asks PeriodError before
 * letting the base class close.
 */
#include "admin/yd/requests/TfmSelectDRSettings.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

#include "ComUnits/data/DateForms.h"
#include "ComUnits/dialogs/Guard.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/yd/YDAdminTexts.h"
#include "admin/yd/requests/PriceEdit.h"

namespace jvr::ydadmin {

namespace {

using comunits::Q;

// Only the year, month and day pass between the two date types.
QDate DateOf(const db::Timestamp& t) { return {t.year, t.month, t.day}; }
db::Timestamp TimestampOf(const QDate& d) { return {d.year(), d.month(), d.day()}; }

}  // namespace

TfmSelectDRSettings::TfmSelectDRSettings(QWidget* owner, const QString& schema, db::Session* session)
    : comunits::TDlgBaseForm(owner, 0, false, schema, session) {
  setObjectName("fmSelectDRSettings");
  auto* grid = new QGridLayout(pnlClient);
  comunits::SetWindowMargins(*grid, this);
  // Both date editors are made alike: the calendar popup, their object name and the shared date
  // format.
  const auto date = [&](const char* name) {
    auto* edit = new QDateEdit(pnlClient);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(data::kDateForm);
    return edit;
  };
  lbStart = new QLabel(pnlClient);
  dtpStart = date("dtpStart");
  lbEnd = new QLabel(pnlClient);
  dtpEnd = date("dtpEnd");
  lbPrice = new QLabel(pnlClient);
  edPrice = MakePriceEdit(pnlClient, true);
  grid->addWidget(lbStart, 0, 0);
  grid->addWidget(dtpStart, 0, 1);
  grid->addWidget(lbEnd, 1, 0);
  grid->addWidget(dtpEnd, 1, 1);
  grid->addWidget(lbPrice, 2, 0);
  grid->addWidget(edPrice, 2, 1);
  // The empty fourth row takes all extra height, so the three rows stay at the top when the dialog
  // grows.
  grid->setRowStretch(3, 1);
  resize(320, 190);
}

void TfmSelectDRSettings::SetTexts() {
  comunits::TDlgBaseForm::SetTexts();
  setWindowTitle(Q(rstrRCParams));
  lbStart->setText(Q(rstrDRStart));
  lbEnd->setText(Q(rstrDREnd));
  lbPrice->setText(Q(rstrDRPrice));
}

void TfmSelectDRSettings::FormShow() {
  comunits::TDlgBaseForm::FormShow();
  comunits::Guard(this, [&] {
    const QDate today = QDate::currentDate();
    // Without a session the controls keep their defaults.
    if (db::Session* session = GetSession()) SetTerms(ProposeTerms(ReadDRParams(*session), TimestampOf(today)));
  });
}

void TfmSelectDRSettings::SetTerms(const ProposedTerms& terms) {
  dtpStart->setDate(DateOf(terms.begin));
  dtpEnd->setDate(DateOf(terms.end));
  edPrice->setValue(terms.price);
}

ProposedTerms TfmSelectDRSettings::Terms() const {
  return {TimestampOf(dtpStart->date()), TimestampOf(dtpEnd->date()), edPrice->value()};
}

// The reversed period is checked first, so begin 10th, end 5th, today 20th gives the
// reversed-period message, not the past-end one.
std::string TfmSelectDRSettings::PeriodError(const QDate& begin, const QDate& end, const QDate& today) {
  if (end < begin) return rstrDRPeriodBad;
  if (end < today) return rstrDRBadEndPeriod;
  return {};
}

void TfmSelectDRSettings::accept() {
  // Today is taken when the dialog is accepted, not when it was shown.
  const std::string error = PeriodError(dtpStart->date(), dtpEnd->date(), QDate::currentDate());
  if (!error.empty()) {
    comunits::ShowErrorBox(this, error);
    return;
  }
  comunits::TDlgBaseForm::accept();
}

}  // namespace jvr::ydadmin
