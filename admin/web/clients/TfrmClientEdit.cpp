/*
 * Builds the client card over the base main form, fills it from a row of the clients data set,
 * turns its controls back into a ClientCard and stores that through the session on OK. The
 * constructor lays the widgets out and calls SetTexts. LoadRow must run before Card or accept,
 * since it sets id_ and storedDescription_, which the stored card takes from there. EmailChanged
 * shares SavedUpdateEmail and emailEmpty_ with LoadRow to keep the e-mail update box tied to
 * whether the e-mail is blank. accept sets stored_ only when StoreClientCard returns.
 */
#include "admin/web/clients/TfrmClientEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/WindowMargins.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/clients/ClientForms.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

namespace {

using comunits::Q;

// Makes an unlabelled check box with an object name; its caption comes later from SetTexts.
QCheckBox* Box(QWidget* parent, const char* name) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  return box;
}

}  // namespace

TfrmClientEdit::TfrmClientEdit(QWidget* owner, const QString& schema, db::Session* session)
    : comunits::TfmMainJVR(owner), session_(session) {
  (void)schema;  // the calls name the schema through the session's search path
  setObjectName("frmClientEdit");
  sbMain->hide();
  auto* root = new QVBoxLayout(pnlClient);
  comunits::SetWindowMargins(*root, this);
  auto* form = new QFormLayout;
  root->addLayout(form);
  edName = new QLineEdit(pnlClient);
  edName->setObjectName("edName");
  edName->setReadOnly(true);
  edName->setMinimumWidth(380);
  edEMail = new QLineEdit(pnlClient);
  edEMail->setObjectName("edEMail");
  edEMail->setMaxLength(255);
  cbState = new QComboBox(pnlClient);
  cbState->setObjectName("cbState");
  // Five empty entries whose texts SetTexts fills; LoadRow maps stored states 1 to 5 onto
  // positions 0 to 4.
  for (int i = 0; i < 5; ++i) cbState->addItem(QString());
  memDescription = MakeDescriptionMemo(pnlClient, "memDescription");
  // Captions come from SetTexts, so a language change can relabel the form rows.
  for (int i = 0; i < 4; ++i) labels_[i] = new QLabel(pnlClient);
  form->addRow(labels_[0], edName);
  form->addRow(labels_[1], edEMail);
  form->addRow(labels_[2], cbState);
  form->addRow(labels_[3], memDescription);

  chkDRRequest = Box(pnlClient, "chkDRRequest");
  chkDDRequest = Box(pnlClient, "chkDDRequest");
  chkChOnlParamsRequest = Box(pnlClient, "chkChOnlParamsRequest");
  chkOILRequest = Box(pnlClient, "chkOILRequest");
  chkAllowChangeHolder = Box(pnlClient, "chkAllowChangeHolder");
  chkAllowLostCard = Box(pnlClient, "chkAllowLostCard");
  chkUpdateEmail = Box(pnlClient, "chkUpdateEmail");
  chbTestClient = Box(pnlClient, "chbTestClient");
  // The order must match ClientRightRules(), the positions of RightParams and ClientCard::rights,
  // because LoadRow and Card pair them by index only.
  rightBoxes_ = {chkDRRequest,  chkDDRequest,         chkChOnlParamsRequest,
                 chkOILRequest, chkAllowChangeHolder, chkAllowLostCard};
  for (QCheckBox* box : rightBoxes_) root->addWidget(box);
  root->addWidget(chkUpdateEmail);
  root->addWidget(chbTestClient);
  root->addStretch(1);
  root->addLayout(comunits::OkCancelRow(*this, comunits::DialogTexts().ok, comunits::DialogTexts().cancel, btnOK,
                                        btnCancel, false));
  // Every edit of the e-mail reruns EmailChanged, which acts only when the text turns blank or
  // stops being blank.
  connect(edEMail, &QLineEdit::textChanged, this, [this] { EmailChanged(); });
  SetTexts();
}

void TfrmClientEdit::SetTexts() {
  setWindowTitle(Q(rstrClient));
  labels_[0]->setText(Q(rstrName));
  labels_[1]->setText(Q(rstrEMail));
  labels_[2]->setText(Q(rstrState));
  labels_[3]->setText(Q(rstrDescription));
  const std::string* states[] = {&rstrCreated, &rstrInvited, &rstrNotSubsc, &rstrSubscribe, &rstrBlocked};
  // The list matches states by these texts (findText in LoadRow), so entry i must keep the text of
  // state i + 1 in the current language.
  for (int i = 0; i < 5; ++i) cbState->setItemText(i, Q(*states[i]));
  chkDRRequest->setText(Q(rstrAllowCreateDR));
  chkDDRequest->setText(Q(vrstrDDRequest));
  chkChOnlParamsRequest->setText(Q(vrstrAllowChOnlParams));
  chkOILRequest->setText(Q(rstrAllowCreateOIL));
  chkAllowChangeHolder->setText(Q(vrstrChangeHolderEnabled));
  chkAllowLostCard->setText(Q(vrstrLostCardEnabled));
  chkUpdateEmail->setText(Q(vrstrUpdateEmail));
  chbTestClient->setText(Q(rstrTestClient));
  btnOK->setText(Q(comunits::DialogTexts().ok));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
}

void TfrmClientEdit::LoadRow(const data::DataSet& clients, const RightParams& params) {
  const auto text = [&](const char* field) {
    return clients.FindField(field) ? Q(text::DecodeUnicodeEscapes(clients.FieldValue(field).toString().toStdString()))
                                    : QString();
  };
  const auto number = [&](const char* field) { return clients.FieldValue(field).toInt(); };
  id_ = clients.FieldValue("WBC_ID").toLongLong();
  // The ANSI name column wins when the data set has one.
  edName->setText(clients.FindField("WBC_NAME_ANSI") ? clients.FieldValue("WBC_NAME_ANSI").toString()
                                                     : text("WBC_NAME"));
  // Shows the start of a long name rather than its end.
  edName->setCursorPosition(0);
  // The state by its text in the list (an unknown text selects nothing and keeps the stored state),
  // or by its number where the list has no state text.
  if (clients.FindField("STATE")) {
    cbState->setCurrentIndex(cbState->findText(text("STATE")));
  } else {
    const int state = number("WBC_CLIENT_STATE");
    // For example, a stored state of 3 selects position 2, while 0 or 6 selects nothing (-1).
    cbState->setCurrentIndex(state >= 1 && state <= 5 ? state - 1 : -1);
  }
  // The decoded stored text is kept so Card can hand DescriptionToStore both the stored and the
  // edited description.
  storedDescription_ = text::DecodeUnicodeEscapes(clients.FieldValue("WBC_DESCRIPTION").toString().toStdString());
  memDescription->setPlainText(Q(DescriptionForMemo(storedDescription_)));
  chbTestClient->setChecked(number("TEST_CLIENT") != 0);
  // Set before EmailChanged runs below, so that for a blank e-mail the box's own choice is
  // remembered from the stored flag.
  SavedUpdateEmail = number("WBC_UPDATE_EMAIL") != 0;
  chkUpdateEmail->setChecked(SavedUpdateEmail);

  const bool tqn = number("CLIENTISTQN") == 1;
  const bool bonus = number("CLIENTISBONUS") == 1;
  const auto& rules = ClientRightRules();
  for (std::size_t i = 0; i < rules.size(); ++i) {
    // A right is checked when its column holds 1, may be changed only when its parameter is 1, and
    // is shown only when RightOffered allows it for this client's TQN and bonus flags.
    rightBoxes_[i]->setChecked(number(rules[i].column) == 1);
    rightBoxes_[i]->setEnabled(params[i] == 1);
    rightBoxes_[i]->setVisible(RightOffered(rules[i], tqn, bonus));
  }
  // Resetting the flag makes a blank e-mail of this client count as a fresh change to blank in
  // EmailChanged.
  emailEmpty_ = false;
  // The blocker keeps setText from running EmailChanged through the signal, so it runs once,
  // explicitly, after the text is in place; the blocking lasts to the end of the method.
  const QSignalBlocker quiet(edEMail);
  edEMail->setText(text("WBC_EMAIL"));
  EmailChanged();
  // A card already shown or sized for another client takes the height of the boxes this client
  // shows: the hidden ones leave no empty strip, the shown ones are not squeezed.
  if (isVisible() || testAttribute(Qt::WA_Resized)) {
    pnlClient->updateGeometry();
    layout()->activate();
    // The width stays as the user left it; only the height follows the activated layout's hint.
    resize(width(), sizeHint().height());
  }
}

void TfrmClientEdit::EmailChanged() {
  // Text of blanks only counts as empty.
  const bool empty = edEMail->text().trimmed().isEmpty();
  // Worked case: the box is unchecked, and the user clears the e-mail, so false is saved and the
  // box becomes checked and disabled. Typing an address again restores it unchecked and enabled.
  if (empty && !emailEmpty_) {
    SavedUpdateEmail = chkUpdateEmail->isChecked();
    chkUpdateEmail->setChecked(true);
    chkUpdateEmail->setEnabled(false);
  } else if (!empty && emailEmpty_) {
    chkUpdateEmail->setChecked(SavedUpdateEmail);
    chkUpdateEmail->setEnabled(true);
  }
  // Only changes between blank and filled act, so repeated keystrokes in one state leave the box
  // alone.
  emailEmpty_ = empty;
}

ClientCard TfrmClientEdit::Card() const {
  ClientCard card;
  card.id = id_;
  card.email = edEMail->text().toStdString();
  // The list position, -1 included, is turned into a state by StateOfPosition.
  card.state = StateOfPosition(cbState->currentIndex());
  card.description = DescriptionToStore(storedDescription_, memDescription->toPlainText().toStdString());
  // Rights are copied by position, in the same order LoadRow used.
  for (std::size_t i = 0; i < rightBoxes_.size(); ++i) card.rights[i] = rightBoxes_[i]->isChecked();
  card.updateEmail = chkUpdateEmail->isChecked();
  card.testClient = chbTestClient->isChecked();
  return card;
}

void TfrmClientEdit::accept() {
  try {
    // A missing session is thrown here, so it ends up in the same error box as a failed store.
    if (!session_) throw std::logic_error("TfrmClientEdit: no session");
    StoreClientCard(*session_, Card());
    // Set only after the store returned, so Stored() is false after any failure.
    stored_ = true;
    comunits::TfmMainJVR::accept();
  } catch (const std::exception& e) {
    comunits::ShowErrorBox(this, JoinMessage(rstrErrorUpdatingClient, e.what()));
    // Closing with reject leaves stored_ false, so the caller sees a rejected, unstored card.
    comunits::TfmMainJVR::reject();
  }
}

}  // namespace jvr::webadmin
