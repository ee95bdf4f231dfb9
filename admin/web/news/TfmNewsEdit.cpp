/*
 * A modal editor for one news item: headline, date and minute, body, and the card-holder flag.
 * SetItem fills the widgets from a NewsItem before the dialog runs, and Item reads them back after
 * OK. accept refuses a headline that is blank once trimmed, while the body may stay empty.
 */
#include "admin/web/news/TfmNewsEdit.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ComUnits/data/DateForms.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/news/NewsForms.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

}  // namespace

TfmNewsEdit::TfmNewsEdit(QWidget* owner, const QString& schema, db::Session* session, bool adding)
    : comunits::TDlgBaseForm(owner, 0, false, schema, session), adding_(adding) {
  setObjectName("fmNewsEdit");
  auto* grid = new QGridLayout(pnlClient);
  comunits::SetWindowMargins(*grid, this);
  lblHeadline = new QLabel(pnlClient);
  edHeadline = new QLineEdit(pnlClient);
  edHeadline->setObjectName("edHeadline");
  edHeadline->setMaxLength(kHeadlineLength);
  lblHeadline->setBuddy(edHeadline);
  lblDate = new QLabel(pnlClient);
  dtpDate = new QDateTimeEdit(pnlClient);
  dtpDate->setObjectName("dtpDate");
  dtpDate->setCalendarPopup(true);
  dtpDate->setDisplayFormat(data::kDateMinuteForm);
  lblDate->setBuddy(dtpDate);
  memBody = new QPlainTextEdit(pnlClient);
  memBody->setObjectName("memBody");
  memBody->setLineWrapMode(QPlainTextEdit::NoWrap);
  memBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memBody->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // QPlainTextEdit has no length limit of its own, so LimitLength cuts the body to kNewsBodyLength
  // characters after each change.
  LimitLength(*memBody, kNewsBodyLength);
  chkCardholderVisibility = new QCheckBox(pnlClient);
  chkCardholderVisibility->setObjectName("chkCardholderVisibility");
  // Row 0 holds the headline across columns 1 and 2, and row 1 holds the date in column 1 only;
  // the body and the check box span all three columns. Column 2 takes the extra width, so the
  // headline widens while the date keeps its size. Row 2 gives the body the extra height.
  grid->addWidget(lblHeadline, 0, 0);
  grid->addWidget(edHeadline, 0, 1, 1, 2);
  grid->addWidget(lblDate, 1, 0);
  grid->addWidget(dtpDate, 1, 1);
  grid->addWidget(memBody, 2, 0, 1, 3);
  grid->addWidget(chkCardholderVisibility, 3, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(2, 1);
  resize(640, 460);
}

void TfmNewsEdit::SetTexts() {
  comunits::TDlgBaseForm::SetTexts();
  setWindowTitle(Q(adding_ ? vrstrAddNewsCaption : vrstrEditNewsCaption));
  lblHeadline->setText(Q(vrstrHeadline) + ":");
  lblDate->setText(Q(vrstrDate) + ":");
  chkCardholderVisibility->setText(Q(vrstrCardholderVisibility));
  OkBtn->setText(Q(comunits::DialogTexts().ok));
  CancelBtn->setText(Q(comunits::DialogTexts().cancel));
}

void TfmNewsEdit::SetItem(const NewsItem& item) {
  edHeadline->setText(Q(item.headline));
  // The Timestamp's parts build the QDateTime. Seconds are set here, but Item drops them.
  dtpDate->setDateTime(QDateTime(QDate(item.date.year, item.date.month, item.date.day),
                                 QTime(item.date.hour, item.date.minute, item.date.second)));
  memBody->setPlainText(Q(item.body));
  chkCardholderVisibility->setChecked(item.cardholderVisible);
}

NewsItem TfmNewsEdit::Item() const {
  const QDateTime at = dtpDate->dateTime();
  NewsItem item;
  item.headline = edHeadline->text().toStdString();
  // Seconds are always returned as 0: a start of 14:05:37 comes back as 14:05:00.
  item.date = {at.date().year(), at.date().month(), at.date().day(), at.time().hour(), at.time().minute(), 0};
  item.body = memBody->toPlainText().toStdString();
  item.cardholderVisible = chkCardholderVisibility->isChecked();
  return item;
}

void TfmNewsEdit::accept() {
  // Only the headline is checked. StoredText trims it first, so a headline of only blanks counts
  // as empty.
  if (StoredText(edHeadline->text().toStdString()).empty()) {
    comunits::ShowErrorBox(this, vrstrHeadlineIsEmpty);
    edHeadline->setFocus();
    return;
  }
  comunits::TDlgBaseForm::accept();
}

}  // namespace jvr::webadmin
