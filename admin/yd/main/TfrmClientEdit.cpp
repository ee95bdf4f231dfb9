/*
 * Builds the read-only client card and moves one row between the card and the list. LoadRow fills
 * the fields from the list's current row, and StoreRow writes the state text back. ShowClientEdit
 * runs these in order around a modal run, and writes back only when OK is chosen.
 */
#include "admin/yd/main/TfrmClientEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "admin/yd/YDAdminTexts.h"

namespace jvr::ydadmin {

namespace {

using comunits::Q;

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  // Wide enough to show typical values without scrolling.
  edit->setMinimumWidth(360);
  return edit;
}

}  // namespace

QString OneLine(const QString& text) {
  QString line = text;
  // "\r\n" is replaced first so that a Windows line break becomes one blank, not two; e.g.
  // "a\r\nb\n" becomes "a b " and then "a b".
  line.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
  return line.trimmed();
}

TfrmClientEdit::TfrmClientEdit(QWidget* parent) : QDialog(parent) {
  setObjectName("frmClientEdit");
  setWindowTitle(Q(rstrfmEditMainCaption));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  root->addLayout(form);
  edName = ReadOnlyEdit(this, "edName");
  edEMail = ReadOnlyEdit(this, "edEMail");
  edDogovor = ReadOnlyEdit(this, "edDogovor");
  edDescr = ReadOnlyEdit(this, "edDescr");
  cbState = new QComboBox(this);
  cbState->setObjectName("cbState");
  // Items follow web states 0 to 5, the same texts the list's JVR_STATE column is built from, so
  // findText can match a row's state.
  for (const std::string* state :
       {&rstrQNoWeb, &rstrQGoToWeb, &rstrQSendInvite, &rstrQNoSubscribe, &rstrQWithSubscribe, &rstrQBlocked})
    cbState->addItem(Q(*state));
  cbState->setEnabled(false);
  form->addRow(Q(rstrfmEditLabel1), edName);
  form->addRow(Q(rstrfmEditLabel3), edEMail);
  form->addRow(Q(rstrfmEditLabel4), edDogovor);
  form->addRow(Q(rstrfmEditLabel5), edDescr);
  form->addRow(Q(rstrfmEditLabel2), cbState);
  root->addLayout(comunits::OkCancelRow(*this, rstrfmEditbtnOK, rstrfmEditbtnCancel, btnOK, btnCancel));
  btnOK->setFocus();
}

void TfrmClientEdit::LoadRow(const data::DataSet& list) {
  edName->setText(list.FieldValue("CLIENT_NAME").toString());
  edEMail->setText(list.FieldValue("E_MAIL").toString());
  edDogovor->setText(list.FieldValue("DOGOVOR").toString());
  edDescr->setText(OneLine(list.FieldValue("DESCR").toString()));
  // Puts the caret at the start so a long name or description shows its beginning, not its end.
  edName->setCursorPosition(0);
  edDescr->setCursorPosition(0);
  // A state text with no matching item gives index -1, so no item is selected.
  cbState->setCurrentIndex(cbState->findText(list.FieldValue("JVR_STATE").toString()));
}

void TfrmClientEdit::StoreRow(data::DataSet& list) const {
  list.Edit();
  // With no item selected, currentText is empty and that empty text is what gets posted.
  list.SetFieldValue("JVR_STATE", cbState->currentText());
  list.Post();
}

bool ShowClientEdit(data::DataSet& list, QWidget* parent) {
  // Refuses without a dialog when there is no current row to show.
  if (!list.IsActive() || list.IsEmpty()) return false;
  TfrmClientEdit card(parent);
  card.LoadRow(list);
  if (comunits::ExecModal(card) != QDialog::Accepted) return false;
  card.StoreRow(list);
  return true;
}

}  // namespace jvr::ydadmin
