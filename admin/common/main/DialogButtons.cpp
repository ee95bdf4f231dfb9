/*
 * Builds the OK and Cancel row of a small dialog, with OK wired to accept and Cancel to reject.
 */
#include "admin/common/main/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace jvr::admincommon {

QHBoxLayout* OkCancelRow(QDialog& dialog, const std::string& ok, const std::string& cancel, QPushButton*& okButton,
                         QPushButton*& cancelButton, bool centred) {
  auto* row = new QHBoxLayout;
  // The leading stretch pushes the buttons right; with `centred`, a trailing stretch balances it
  // so they sit in the middle.
  row->addStretch(1);
  okButton = new QPushButton(QString::fromStdString(ok), &dialog);
  okButton->setObjectName("btnOK");
  // OK is the default button, so Enter in the dialog accepts it.
  okButton->setDefault(true);
  cancelButton = new QPushButton(QString::fromStdString(cancel), &dialog);
  cancelButton->setObjectName("btnCancel");
  row->addWidget(okButton);
  row->addWidget(cancelButton);
  if (centred) row->addStretch(1);
  QObject::connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);
  // The row has no parent yet; the caller puts it into the dialog's layout.
  return row;
}

}  // namespace jvr::admincommon
