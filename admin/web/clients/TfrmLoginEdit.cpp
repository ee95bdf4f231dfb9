/*
 * Edits one web login: the constructor builds the form and keeps OK disabled until the login text
 * has more than blanks. LoadRow fills it from a row of the logins data set, and Change gathers the
 * trimmed values into a LoginChange. accept first asks LoginInUse whether the text is taken, then
 * calls UpdateWebLogin, and closes only when both pass. FillAccessLevels builds the three access
 * levels and is shared with the other login dialogs.
 */
#include "admin/web/clients/TfrmLoginEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/dialogs/DialogTexts.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/QtText.h"
#include "ComUnits/widgets/ButtonRow.h"
#include "ComUnits/widgets/StoredLength.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/clients/ClientForms.h"
#include "admin/web/clients/ClientRules.h"
#include "platform/text/UnicodeEscapes.h"

namespace jvr::webadmin {

using comunits::Q;

// Refills the three levels in the current language while keeping the selection. For example, level
// 2 stays 2 after the refill, and an empty box (-1) falls back to level 0.
void FillAccessLevels(QComboBox& box) {
  const int current = box.currentIndex();
  box.clear();
  for (const std::string* level : {&rstrAllCardsAllAccounts, &rstrCardsAllAccounts, &rstrCards}) box.addItem(Q(*level));
  box.setCurrentIndex(current < 0 ? 0 : current);
}

TfrmLoginEdit::TfrmLoginEdit(QWidget* owner, const QString& schema, db::Session* session)
    : comunits::TJvrBaseForm(owner), session_(session) {
  (void)schema;  // the calls name the schema through the session's search path
  setObjectName("frmLoginEdit");
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  root->addLayout(form);
  edId = new QLineEdit(this);
  edId->setObjectName("edId");
  edId->setReadOnly(true);
  edLogin = MakeLoginEdit(this, "edLogin");
  edLogin->setMinimumWidth(300);
  cbIsActive = new QCheckBox(this);
  cbIsActive->setObjectName("cbIsActive");
  cbIsJournalising = new QCheckBox(this);
  cbIsJournalising->setObjectName("cbIsJournalising");
  cbAccess = new QComboBox(this);
  cbAccess->setObjectName("cbAccess");
  edEmail = new QLineEdit(this);
  edEmail->setObjectName("edEmail");
  // The e-mail is limited to 250 through LimitStoredLength.
  comunits::LimitStoredLength(*edEmail, 250);
  PaintDisabledAsButtonFace(cbAccess);
  PaintDisabledAsButtonFace(edEmail);
  for (auto*& label : labels_) label = new QLabel(this);
  form->addRow(labels_[0], edId);
  form->addRow(labels_[1], edLogin);
  form->addRow(QString(), cbIsActive);
  form->addRow(QString(), cbIsJournalising);
  form->addRow(labels_[2], cbAccess);
  form->addRow(labels_[3], edEmail);
  lblEmailNote = new QLabel(this);
  lblEmailNote->setObjectName("lblEmailNote");
  form->addRow(QString(), lblEmailNote);
  root->addLayout(comunits::OkCancelRow(*this, comunits::DialogTexts().ok, comunits::DialogTexts().cancel, btnOK,
                                        btnCancel, false));
  // OK starts disabled; the handler below enables it while the trimmed login is non-empty, so
  // LoadRow's setText enables it for a loaded login.
  btnOK->setEnabled(false);
  connect(edLogin, &QLineEdit::textChanged, this, [this] { btnOK->setEnabled(!edLogin->text().trimmed().isEmpty()); });
  SetTexts();
}

void TfrmLoginEdit::SetTexts() {
  // Rewrites the title only when there is a login text or no title yet; showEvent rebuilds it on
  // every show anyway.
  if (!edLogin->text().isEmpty() || windowTitle().isEmpty()) {
    setWindowTitle(Q(rstrChangeLogin) + ":" + edLogin->text());
  }
  labels_[0]->setText(Q(rstrIdentificator));
  labels_[1]->setText(Q(rstrLogin));
  labels_[2]->setText(Q(rstrAccess));
  labels_[3]->setText(Q(rstrEmailAddr) + ":*");
  cbIsActive->setText(Q(rstrIsActive));
  cbIsJournalising->setText(Q(rstrLogging));
  FillAccessLevels(*cbAccess);
  lblEmailNote->setText(Q(vrstrUsedForPassRecovery));
  btnOK->setText(Q(comunits::DialogTexts().ok));
  btnCancel->setText(Q(comunits::DialogTexts().cancel));
}

void TfrmLoginEdit::LoadRow(const data::DataSet& logins) {
  const auto text = [&](const char* field) {
    return Q(text::DecodeUnicodeEscapes(logins.FieldValue(field).toString().toStdString()));
  };
  edId->setText(logins.FieldValue("ID").toString());
  edLogin->setText(text("WBL_LOGIN"));
  edEmail->setText(text("EMAIL"));
  cbIsActive->setChecked(logins.FieldValue("WBL_IS_ACTIVE").toInt() == 1);
  cbIsJournalising->setChecked(logins.FieldValue("WBL_IS_JOURNALISING").toInt() == 1);
  // The STATEHOLDER number is used directly as the position among the three levels.
  cbAccess->setCurrentIndex(logins.FieldValue("STATEHOLDER").toInt());
  // Only a login with a card holder id may change its access level and e-mail; for others both
  // stay disabled but Change still reads them.
  const bool holder = !logins.FieldValue("CARD_HOLDER_ID").isNull();
  cbAccess->setEnabled(holder);
  edEmail->setEnabled(holder);
}

LoginChange TfrmLoginEdit::Change() const {
  LoginChange change;
  // The id comes back from the read-only text; a non-number gives 0.
  change.id = edId->text().toLongLong();
  change.login = edLogin->text().trimmed().toStdString();
  change.active = cbIsActive->isChecked();
  change.journaling = cbIsJournalising->isChecked();
  // No selection is stored as level 0.
  change.access = cbAccess->currentIndex() < 0 ? 0 : cbAccess->currentIndex();
  change.email = edEmail->text().trimmed().toStdString();
  return change;
}

void TfrmLoginEdit::showEvent(QShowEvent* event) {
  comunits::TJvrBaseForm::showEvent(event);
  // The title shows the login as loaded, and focus starts in the login field.
  setWindowTitle(Q(rstrChangeLogin) + ":" + edLogin->text());
  edLogin->setFocus();
}

void TfrmLoginEdit::accept() {
  // The values are taken once, so the check and the update use the same login text.
  const LoginChange change = Change();
  try {
    if (!session_) throw std::logic_error("TfrmLoginEdit: no session");
    // A taken login is thrown as LoginRefused to reach the warning branch rather than the error
    // branch.
    if (LoginInUse(*session_, change.id, change.login)) throw LoginRefused(rstrLoginExistsInSystem);
    UpdateWebLogin(*session_, change);
  } catch (const LoginRefused& e) {
    (void)comunits::MessageDlgLang(e.what(), comunits::mtWarning, comunits::kMbOK, 0, this);
    // Returning without the base accept keeps the dialog open for another try.
    return;
  } catch (const std::exception& e) {
    comunits::ShowErrorBox(this, JoinMessage(rstrLoginUpdateError, e.what()));
    return;
  }
  // Reached only when the check and the update both succeeded.
  comunits::TJvrBaseForm::accept();
}

}  // namespace jvr::webadmin
