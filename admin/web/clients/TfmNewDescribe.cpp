/*
 * Builds a small dialog that asks for an end date and a comment, for both creating and editing an
 * entry. SetEditing switches the window title between the create and edit captions, and SetValues
 * loads existing values. EndDate and Comment read the widgets back after the dialog closes;
 * nothing is stored here.
 */
#include "admin/web/clients/TfmNewDescribe.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "ComUnits/data/DateForms.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/clients/ClientForms.h"

namespace jvr::webadmin {

using comunits::Q;

TfmNewDescribe::TfmNewDescribe(QWidget* owner, const QDateTime& now) : comunits::TfmMainJVR(owner) {
  setObjectName("fmNewDescribe");
  sbMain->hide();
  auto* root = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*root, this);
  auto* form = new QFormLayout;
  root->addLayout(form);
  dtsLockDate = new QDateTimeEdit(pnlClient);
  dtsLockDate->setObjectName("dtsLockDate");
  dtsLockDate->setDisplayFormat(data::kDateTimeForm);
  dtsLockDate->setCalendarPopup(true);
  // The default end is one month after the given time; QDateTime::addMonths moves a day that the
  // next month lacks to that month's last day.
  dtsLockDate->setDateTime(now.addMonths(1));
  mComment = MakeDescriptionMemo(pnlClient, "mComment");
  mComment->setMinimumWidth(320);
  for (auto*& label : labels_) label = new QLabel(pnlClient);
  form->addRow(labels_[0], dtsLockDate);
  form->addRow(labels_[1], mComment);
  root->addLayout(comunits::OkCancelRow(*this, comunits::DialogTexts().ok, comunits::DialogTexts().cancel, btnOK,
                                        btnCancel, false));
  SetTexts();
}

void TfmNewDescribe::SetTexts() {
  // editing_ chooses the caption; SetEditing calls this again, so a change made after construction
  // takes effect.
  setWindowTitle(Q(editing_ ? rstrEditDescribeCaption : rstrCreateDescribeCaption));
  labels_[0]->setText(Q(rstrDescribeDateEnd));
  labels_[1]->setText(Q(rstrDescribeComment));
  btnOK->setText(Q(comunits::DialogTexts().ok));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
}

void TfmNewDescribe::SetEditing(bool editing) {
  editing_ = editing;
  SetTexts();
}

void TfmNewDescribe::SetValues(const QDateTime& end, const QString& comment) {
  // Replaces the one-month default set in the constructor.
  dtsLockDate->setDateTime(end);
  mComment->setPlainText(comment);
}

// Answers the date as shown, without comparing it to the current time.
QDateTime TfmNewDescribe::EndDate() const { return dtsLockDate->dateTime(); }

QString TfmNewDescribe::Comment() const { return mComment->toPlainText(); }

}  // namespace jvr::webadmin
